// The information dialog: a caption and a text (or a file) in a read-only text box, read line
// by line with the arrows. Opening, it speaks its caption and first line, unless the helper has
// named it (the helper then says the text box with its first line).
#pragma once

#include "ui/framework/ravika_dialog.h"

class QTextEdit;

namespace rv {

class IReadingSpeech;

class CTietoaDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  // `speech` says the caption and the first line.
  explicit CTietoaDlg(IReadingSpeech& speech, QWidget* parent = nullptr);

  // The caption is the window's name from the start: the helper names the window as it shows.
  void SetCaption(const QString& caption);
  void SetText(const QString& text) { text_ = text; }
  // A file to show: as plain text when its name holds ".txt" or ".tmp" or `asText` is set,
  // otherwise as rich text (HTML).
  void SetFile(const QString& path, bool asText = false) {
    file_ = path;
    asText_ = asText;
  }
  QTextEdit* TextBox() const { return box_; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  IReadingSpeech& speech_;
  QTextEdit* box_;  // 201
  QString caption_;
  QString text_;
  QString file_;
  bool asText_ = false;
  bool opened_ = false;
};

}  // namespace rv
