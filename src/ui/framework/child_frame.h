// Child frames of the main window: CTreeChildFrame holds the library and publication views,
// CArtChildFrame the article and text-document views. A frame owns its view's widget; when the
// last view of a document goes, the document is closed.
#pragma once

#include <QMdiSubWindow>
#include <QString>

#include "ui/framework/command_target.h"

namespace rv {

class CView;

class CChildFrame : public QMdiSubWindow, public CommandTarget {
  Q_OBJECT
 public:
  CChildFrame(CView* view, QWidget* parent = nullptr);
  ~CChildFrame() override;

  CView* View() const { return view_; }
  // A name other code can find the window by (window finding).
  const QString& StoredName() const { return storedName_; }
  void SetStoredName(const QString& name) { storedName_ = name; }

  // The first activation shows the frame maximized when Settings/MaximizeChildWnd is set
  // (read with the default of its view's reader); later ones keep the state asked for.
  void ShowFirstTime();

  // View (and through it the document) first, then the frame's own table.
  bool OnCmdMsg(int id, CmdUI* ui) override;

 private:
  friend class CView;
  CView* view_;
  QString storedName_;
  bool firstActivation_ = true;
};

class CTreeChildFrame : public CChildFrame {
  Q_OBJECT
 public:
  using CChildFrame::CChildFrame;
};

class CArtChildFrame : public CChildFrame {
  Q_OBJECT
 public:
  using CChildFrame::CChildFrame;
};

}  // namespace rv
