/*
 * Wraps a view's widget in an MDI sub-window that deletes itself on close and keeps the view's
 * back pointer to it. The first ShowFirstTime call chooses maximized or normal from the view's
 * settings; commands go to the view before the frame's own table.
 */
#include "ui/framework/child_frame.h"

#include "core/settings/setting_access.h"
#include "ui/framework/doc_view.h"

namespace rv {

CChildFrame::CChildFrame(CView* view, QWidget* parent) : QMdiSubWindow(parent), view_(view) {
  setAttribute(Qt::WA_DeleteOnClose);
  // The view learns its frame here; the destructor clears that pointer so the view does not keep a
  // deleted frame.
  view_->frame_ = this;
  setWidget(view_->Widget());
}

CChildFrame::~CChildFrame() {
  if (view_) view_->frame_ = nullptr;
}

void CChildFrame::ShowFirstTime() {
  if (!firstActivation_) {
    show();
    return;
  }
  firstActivation_ = false;
  // Without a view the general settings decide.
  const SettingReader reader = view_ ? view_->FrameReader() : SettingReader::General;
  if (GetSettingFlag(Settings(), setting::kMaximizeChildWnd, reader)) {
    showMaximized();
  } else {
    showNormal();
  }
}

bool CChildFrame::OnCmdMsg(int id, CmdUI* ui) {
  return (view_ && view_->OnCmdMsg(id, ui)) || CommandTarget::OnCmdMsg(id, ui);
}

}  // namespace rv
