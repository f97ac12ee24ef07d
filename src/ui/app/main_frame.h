// The main window: a multiple-document frame (QMdiArea) with the language module's menu bar,
// tool bar and accelerators (resource 129) and a status bar of three panes. Commands from
// menus, keys and buttons are routed active view -> document -> child frame -> main frame ->
// application; menus ask the same route for each item's enabled and checked state.
#pragma once

#include <QMainWindow>
#include <QMap>
#include <QMdiSubWindow>
#include <QPointer>

#include "ui/framework/command_target.h"
#include "ui/framework/doc_view.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace rv {

class CChildFrame;
class IReadingSpeech;

class CMainFrame : public QMainWindow, public CommandTarget, public IFrameHost {
  Q_OBJECT
 public:
  // `speech` says where the user is when the last child window has closed.
  CMainFrame(CommandTarget* application, IReadingSpeech& speech);
  ~CMainFrame() override;

  // Menu bar, tool bar and accelerators from the language module; status bar panes; the bar
  // visibility from Settings/ToolBar and Settings/StatusBar. While a child frame is active the
  // menu bar and keys are those of its document template's resource id, when the module has them.
  bool LoadFrame(int resourceId = 129);

  // Shows the frame: maximized the first time, whatever was asked, as the frame of a reading
  // program fills the screen; later in the state asked for.
  void ActivateFrame(bool maximized);

  // Runs command `id` along the route; false when nothing took it.
  bool RouteCommand(int id);
  // The command's state along the route; `handled` false when nothing knows it.
  CmdUI QueryCommand(int id);
  // Posts a command to run after the current one (as a posted WM_COMMAND would).
  void PostCommand(int id);

  QMdiArea* MdiArea() const { return mdi_; }
  CChildFrame* ActiveChild() const;
  QList<CChildFrame*> ChildFrames() const;
  void AddChildFrame(CChildFrame* frame) override;

  // Window finding: activate the child whose caption (or stored name) equals `text`.
  bool ActivateChildByCaption(const QString& caption);
  bool ActivateChildByName(const QString& name);
  // Sets the stored name of the active child.
  void SetActiveChildName(const QString& name);

  QAction* CommandAction(int id) const { return actions_.value(id); }
  // The action that runs command `id` (made on first use; `text` replaces an empty text).
  QAction* EnsureAction(int id, const QString& text) { return MakeAction(id, text); }
  QToolBar* ToolBar() const { return toolBar_; }
  QLabel* StatusPane(int index) const;

  bool OnCmdMsg(int id, CmdUI* ui) override;
  static const CommandEntry<CMainFrame> kCommands[];

 signals:
  // A top-level popup of the menu bar is about to open (after its items were refreshed).
  void menuOpened(QMenu* menu, int position);
  // A second start handed its command line over and this window is enabled.
  void handedCommandLine(const QString& commandLine);
  // Files dropped on the window, to be opened.
  void filesDropped(const QStringList& paths);

 protected:
  bool event(QEvent* event) override;
  // A key about to run a command: the command's enabled state is decided for the window active
  // now, not left as the last menu that showed it set it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* MakeAction(int id, const QString& text);
  // The menu bar and keys of resource `menuId`; false when the module has no such menu.
  bool LoadMenus(int menuId);
  // The menus of the active child's document template, or the main frame's own.
  void ShowMenusOf(CChildFrame* child);
  void OnTopMenuAboutToShow(QMenu* menu, int position);
  void UpdateActions(QMenu* menu);
  void UpdateAction(QAction* action);
  void UpdateActionsForKey(const QKeyEvent* key);
  void UpdateCaption();
  void UpdateCapsPane(bool on);

  void OnViewToolBar(int id);
  void OnUpdateViewToolBar(CmdUI& ui);
  void OnViewStatusBar(int id);
  void OnUpdateViewStatusBar(CmdUI& ui);

  CommandTarget* application_;
  IReadingSpeech& speech_;
  QMdiArea* mdi_;
  QToolBar* toolBar_ = nullptr;
  QLabel* panes_[3] = {nullptr, nullptr, nullptr};
  QMap<int, QAction*> actions_;
  bool capsOn_ = false;
  bool firstActivation_ = true;
  // The active child went while maximized; the next one activated takes the maximized state.
  // The program is ending: the child windows close without a word.
  bool closing_ = false;
  bool closedMaximized_ = false;
  // The child window the views were last told is active.
  QPointer<QMdiSubWindow> toldActive_;
  int frameResourceId_ = 129;
  int menuId_ = 0;
};

}  // namespace rv
