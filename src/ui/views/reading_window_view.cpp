/*
 * Implements the reading-host callbacks of a reading window by forwarding each one to the view
 * environment. The find-dialog queries allow for a missing dialog by returning empty text or
 * false, or by doing nothing.
 */
#include "ui/views/reading_window_view.h"

#include <QString>

#include "ui/framework/message_box.h"
#include "ui/framework/view_environment.h"

namespace rv {

// The reading session from the environment goes to the CRtfViewEx base with a null parent. env_ is
// kept by reference, so the environment must outlive this view.
CReadingWindowView::CReadingWindowView(CDocument* document, IViewEnvironment& env)
    : CRtfViewEx(env.ReadingSession(), nullptr), CView(document), env_(env) {}

bool CReadingWindowView::IsActiveView() { return env_.IsActiveChild(this); }

void CReadingWindowView::ShowMessage(const std::string& text) {
  ShowInfoText(env_.Prompts(), QString::fromStdString(text));
}

bool CReadingWindowView::HasFindDialog() { return env_.FindDialog() != nullptr; }

std::u16string CReadingWindowView::FindText() {
  IFindDialog* find = env_.FindDialog();
  return find ? find->FindWhat().toStdU16String() : std::u16string();
}

bool CReadingWindowView::FindMatchCase() {
  IFindDialog* find = env_.FindDialog();
  return find && find->MatchCase();
}

bool CReadingWindowView::ShowFindDialog() {
  IFindDialog* find = env_.FindDialog();
  return find && find->ShowFind(this);
}

void CReadingWindowView::BringFindDialogToFront() {
  if (IFindDialog* find = env_.FindDialog()) find->BringToFront();
}

void CReadingWindowView::GoToLibrary() {
  if (CView* library = env_.LibraryView()) env_.Activate(library);
}

}  // namespace rv
