// The progress window for the library's long work: shown for the life of the object (when the
// program has one), with the library's progress interface over it.
#pragma once

#include <QString>

#include "core/library/library_progress.h"

class QWidget;

namespace rv {

class CTempDlg;

class CLibraryProgressWindow : public ILibraryProgress {
 public:
  // Shows `window` for `owner` with a caption and a text; a null window (a program without
  // one) shows nothing.
  CLibraryProgressWindow(CTempDlg* window, QWidget* owner, const QString& caption, const QString& text);
  ~CLibraryProgressWindow() override;

  void ShowText(const std::string& text) override;
  void ProcessMessages() override;
  bool IsCancelled() override { return cancelled_; }
  // Handles waiting input and tells whether the user has asked to stop.
  bool Poll();
  void Close();

 private:
  CTempDlg* dlg_ = nullptr;
  bool cancelled_ = false;
};

}  // namespace rv
