// What the article and document windows share: a reading view (CRtfViewEx) in a child window
// that reaches the rest of the program through its environment — whether it is the active
// window, messages, the shared find dialog and the way back to the library.
#pragma once

#include <string>

#include "ui/framework/doc_view.h"
#include "ui/reading/rtf_view_ex.h"

namespace rv {

class IViewEnvironment;

class CReadingWindowView : public CRtfViewEx, public CView {
 public:
  CReadingWindowView(CDocument* document, IViewEnvironment& env);

  QWidget* Widget() override { return this; }

  // IReadingHost
  bool IsActiveView() override;
  void ShowMessage(const std::string& text) override;
  bool HasFindDialog() override;
  std::u16string FindText() override;
  bool FindMatchCase() override;
  bool ShowFindDialog() override;
  void BringFindDialogToFront() override;
  void GoToLibrary() override;

 protected:
  IViewEnvironment& env_;
};

}  // namespace rv
