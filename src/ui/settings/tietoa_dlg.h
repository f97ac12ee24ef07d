// The information dialog: a caption and a text (or a file) in a read-only text box. It speaks
// its caption and the first line when it opens.
#pragma once

#include "ui/framework/ravika_dialog.h"

class QTextEdit;

namespace rv {

class CTietoaDlg : public CRavikaDialog {
  Q_OBJECT
 public:
  explicit CTietoaDlg(QWidget* parent = nullptr);

  void SetCaption(const QString& caption) { caption_ = caption; }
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
  QTextEdit* box_;  // 201
  QString caption_;
  QString text_;
  QString file_;
  bool asText_ = false;
  bool opened_ = false;
};

}  // namespace rv
