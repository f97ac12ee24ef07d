/*
 * Builds and runs the MDI main window. Menus, accelerators and the tool bar come from the current
 * language module, and the menu bar switches to the active child's template resource when the
 * module has one. Each action runs RouteCommand, which tries the active child, then kCommands,
 * then the application. The same path with a CmdUI gives enabled, checked and text state,
 * refreshed when a menu opens or a matching key is pressed. Child activation swaps menus, updates
 * the caption and tells the views which one is active. LoadFrame must run before the panes and the
 * tool bar exist.
 */
#include "ui/app/main_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <utility>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/settings/setting_handler.h"
#include "ui/framework/app_events.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/speak_qt.h"
#include "core/speech/speech_priority.h"
#include "core/settings/setting_access.h"
#include "core/shell/command_ids.h"

namespace rv {

// The frame itself handles only the tool bar and status bar toggles. Each entry pairs a run
// handler with an update handler, and both id fields hold the same command.
const CommandEntry<CMainFrame> CMainFrame::kCommands[] = {
    {kCmdViewToolBar, kCmdViewToolBar, &CMainFrame::OnViewToolBar, &CMainFrame::OnUpdateViewToolBar},
    {kCmdViewStatusBar, kCmdViewStatusBar, &CMainFrame::OnViewStatusBar, &CMainFrame::OnUpdateViewStatusBar},
};

CMainFrame::CMainFrame(CommandTarget* application, IReadingSpeech& speech)
    : application_(application), speech_(speech) {
  setObjectName(QStringLiteral("CMainFrame"));
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("MDIClient"));
  // Closing a child window returns to the one that was active before it, as a user expects
  // of Escape in an article (back to its table of contents).
  mdi_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
  setCentralWidget(mdi_);
  // An application-wide filter lets ShortcutOverride events of any widget reach eventFilter.
  qApp->installEventFilter(this);
  connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    // std::exchange clears the flag, so only the first child activated after a maximized close is
    // maximized.
    if (w && std::exchange(closedMaximized_, false)) w->showMaximized();
    // For a null w the menus follow the child still current, so a dialog taking the keys does not
    // switch the menu bar.
    ShowMenusOf(qobject_cast<CChildFrame*>(w ? w : mdi_->currentSubWindow()));
    UpdateCaption();
    // A dialog of the program (or another program) taking the keys leaves the child window
    // current, and its coming back is no new activation: the views are told nothing, so reading
    // goes on behind a dialog or an export's progress window. Leaving the program itself is
    // the application's activation.
    if (!w && mdi_->currentSubWindow()) return;
    // The last child window closed: the user is told where he is now, in the main window.
    if (!w && mdi_->subWindowList().isEmpty() && !closing_) SpeakAt(speech_, windowTitle(), kPriorityNormal);
    // toldActive_ is a QPointer, so it turns null once its frame is deleted. Reactivating the
    // window already told sends the views nothing.
    if (w == toldActive_) return;
    toldActive_ = w;
    // The windows left are told first: one that stops speech as it goes must not cut what the
    // new active window says.
    CChildFrame* active = nullptr;
    for (CChildFrame* f : ChildFrames()) {
      if (f == w) {
        active = f;
      } else if (f->View()) {
        f->View()->OnActivateView(false);
      }
    }
    // The active view is told last, after the loop has told every other view.
    if (active && active->View()) active->View()->OnActivateView(true);
  });
}

CMainFrame::~CMainFrame() = default;

// Keeps one action per id and reuses it. A non-empty text replaces the current one, and an empty
// text leaves it as it is.
QAction* CMainFrame::MakeAction(int id, const QString& text) {
  if (QAction* existing = actions_.value(id)) {
    if (!text.isEmpty()) existing->setText(text);
    return existing;
  }
  auto* action = new QAction(text, this);
  action->setData(id);
  // The string with the command's id holds "status prompt\ntool tip".
  const QString help = LangQ(id);
  if (!help.isEmpty()) {
    // For "Open a file\nOpen", the status tip is "Open a file" and the tool tip is "Open". Without
    // a newline, both get the whole string.
    const int nl = help.indexOf(QLatin1Char('\n'));
    action->setStatusTip(nl < 0 ? help : help.left(nl));
    action->setToolTip(nl < 0 ? help : help.mid(nl + 1));
  }
  // A trigger goes along the full route, so the active child gets the first chance.
  connect(action, &QAction::triggered, this, [this, id] { RouteCommand(id); });
  actions_.insert(id, action);
  addAction(action);
  return action;
}

bool CMainFrame::LoadMenus(int menuId) {
  const auto module = CurrentLangModule();
  const LangMenu* menu = module ? module->Menu(menuId) : nullptr;
  if (!menu) return false;
  QMenuBar* bar = menuBar();
  bar->clear();
  // Actions outlive the menu bar, so their old keys are cleared here. Otherwise the previous
  // table's accelerators would stay when the new ones are appended.
  for (QAction* a : actions_) a->setShortcuts({});
  BuildMenuBar(bar, *menu, [this](int id, const QString& text, QMenu*) { return MakeAction(id, text); });
  int position = 0;
  for (QAction* top : bar->actions()) {
    if (QMenu* popup = top->menu()) {
      // position counts every top-level action, including ones without a popup.
      connect(popup, &QMenu::aboutToShow, this, [this, popup, position] { OnTopMenuAboutToShow(popup, position); });
    }
    ++position;
  }
  // Submenus refresh their items' states when they open.
  for (QMenu* sub : bar->findChildren<QMenu*>()) {
    connect(sub, &QMenu::aboutToShow, this, [this, sub] { UpdateActions(sub); });
  }
  // The keys of the window kind shown; the main frame's own where that kind has none.
  const LangAcceleratorTable* keys = module->Accelerators(menuId);
  // Falls back to the frame's own table.
  if (!keys) keys = module->Accelerators(frameResourceId_);
  if (keys) {
    for (const LangAccelerator& a : keys->entries) {
      QAction* action = MakeAction(a.commandId, QString());
      QList<QKeySequence> list = action->shortcuts();
      // The key is appended, so several keys for one command add up.
      list.append(AcceleratorSequence(a));
      action->setShortcuts(list);
      // WindowShortcut makes the keys work anywhere in the main window, child windows included.
      action->setShortcutContext(Qt::WindowShortcut);
    }
  }
  // menuId_ changes only on success. A failed load returns before the bar is cleared.
  menuId_ = menuId;
  return true;
}

void CMainFrame::ShowMenusOf(CChildFrame* child) {
  int id = frameResourceId_;
  if (child && child->View() && child->View()->Document() && child->View()->Document()->Template()) {
    id = child->View()->Document()->Template()->ResourceId();
  }
  // Nothing is rebuilt when this resource's menus are already shown.
  if (id == menuId_) return;
  // When the template's resource has no menu, the frame's own menus are loaded, unless they are
  // already shown.
  if (!LoadMenus(id) && menuId_ != frameResourceId_) LoadMenus(frameResourceId_);
}

bool CMainFrame::LoadFrame(int resourceId) {
  const auto module = CurrentLangModule();
  // Returns false and changes nothing when the module lacks this menu.
  if (!module || !module->Menu(resourceId)) return false;
  frameResourceId_ = resourceId;

  LoadMenus(resourceId);

  toolBar_ = new QToolBar(QStringLiteral("Työkalurivi"), this);
  toolBar_->setObjectName(QStringLiteral("ToolBar129"));
  toolBar_->setAllowedAreas(Qt::AllToolBarAreas);
  toolBar_->setMovable(true);
  addToolBar(Qt::TopToolBarArea, toolBar_);
  if (const LangToolBar* tb = module->ToolBar(resourceId)) {
    for (const LangToolBarButton& b : tb->buttons) {
      // A command id of 0 marks a separator.
      if (b.commandId == 0) {
        toolBar_->addSeparator();
        continue;
      }
      QAction* action = MakeAction(b.commandId, QString());
      // A button whose command has no menu text shows its tool tip as text.
      if (action->text().isEmpty()) action->setText(action->toolTip());
      toolBar_->addAction(action);
    }
  }
  // The button that opens the buttons a narrow window has no room for.
  if (auto* more = toolBar_->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    more->setAccessibleName(LangQ(kStrToolBarMore));
  }

  // Pane 0 stretches and holds messages; panes 1 and 2 are permanent, and pane 2 shows the caps
  // state.
  for (int i = 0; i < 3; ++i) {
    panes_[i] = new QLabel(this);
    panes_[i]->setObjectName(QStringLiteral("pane%1").arg(i));
  }
  panes_[0]->setText(LangQ(kStrReady));
  statusBar()->addWidget(panes_[0], 1);
  statusBar()->addPermanentWidget(panes_[1]);
  statusBar()->addPermanentWidget(panes_[2]);
  UpdateCapsPane(false);

  ISettingHandler* s = Settings();
  if (!GetSettingFlag(s, setting::kToolBar)) toolBar_->hide();
  if (!GetSettingFlag(s, setting::kStatusBar)) statusBar()->hide();
  UpdateCaption();
  return true;
}

// An out-of-range index gives null.
QLabel* CMainFrame::StatusPane(int index) const { return index >= 0 && index < 3 ? panes_[index] : nullptr; }

void CMainFrame::UpdateCapsPane(bool on) {
  capsOn_ = on;
  if (panes_[2]) panes_[2]->setText(on ? QStringLiteral("ISOT") : QString());
}

void CMainFrame::keyPressEvent(QKeyEvent* event) {
  // The pane is toggled on each CapsLock press the frame sees, counting from off. The actual key
  // state is never read.
  if (event->key() == Qt::Key_CapsLock) UpdateCapsPane(!capsOn_);
  QMainWindow::keyPressEvent(event);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
  QStringList paths;
  // Non-local URLs are skipped. The signal is sent only when at least one local path is left.
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (!paths.isEmpty()) emit filesDropped(paths);
  event->acceptProposedAction();
}

void CMainFrame::OnTopMenuAboutToShow(QMenu* menu, int position) {
  emit menuOpened(menu, position);
  UpdateActions(menu);
}

void CMainFrame::UpdateActions(QMenu* menu) {
  for (QAction* a : menu->actions()) {
    // Submenus, separators and actions without an id are skipped.
    if (a->menu() || a->isSeparator() || !a->data().isValid()) continue;
    UpdateAction(a);
  }
}

void CMainFrame::UpdateAction(QAction* a) {
  const CmdUI ui = QueryCommand(a->data().toInt());
  // An action is enabled only when a handler both took the query and enabled it, so unhandled
  // commands show grey.
  a->setEnabled(ui.handled && ui.enabled);
  // The check state applies only when a handler set one. An action made checkable stays checkable.
  if (ui.hasCheck) {
    a->setCheckable(true);
    a->setChecked(ui.checked);
  }
  if (ui.hasText) a->setText(ui.text);
}

void CMainFrame::UpdateActionsForKey(const QKeyEvent* key) {
  if (key->key() == Qt::Key_unknown || key->key() == 0) return;
  // The keypad modifier is removed, so a keypad key matches a shortcut defined without it.
  const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, static_cast<Qt::Key>(key->key())));
  for (QAction* a : std::as_const(actions_)) {
    for (const QKeySequence& s : a->shortcuts()) {
      // Only exact matches count. Every action bound to the key is refreshed, each once.
      if (s.matches(pressed) == QKeySequence::ExactMatch) {
        UpdateAction(a);
        break;
      }
    }
  }
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  // The shortcut is matched after the focus has seen this event.
  if (event->type() == QEvent::ShortcutOverride && isActiveWindow()) UpdateActionsForKey(static_cast<QKeyEvent*>(event));
  return QMainWindow::eventFilter(watched, event);
}

CChildFrame* CMainFrame::ActiveChild() const { return qobject_cast<CChildFrame*>(mdi_->currentSubWindow()); }

QList<CChildFrame*> CMainFrame::ChildFrames() const {
  QList<CChildFrame*> out;
  for (QMdiSubWindow* w : mdi_->subWindowList()) {
    if (auto* f = qobject_cast<CChildFrame*>(w)) out.append(f);
  }
  return out;
}

void CMainFrame::AddChildFrame(CChildFrame* frame) {
  // A new frame shows itself by its own first-activation rule.
  closedMaximized_ = false;
  mdi_->addSubWindow(frame);
  // The activation handler reads this flag when the next child becomes active.
  connect(frame, &CChildFrame::closingMaximized, this, [this] { closedMaximized_ = true; });
  connect(frame, &QMdiSubWindow::windowTitleChanged, this, [this] { UpdateCaption(); });
}

void CMainFrame::UpdateCaption() {
  CChildFrame* f = ActiveChild();
  // For a child titled "Index", the caption is "Ravika - [Index]". Without an active child, or
  // with an empty child title, it is "Ravika".
  setWindowTitle(f && !f->windowTitle().isEmpty() ? QStringLiteral("Ravika - [%1]").arg(f->windowTitle())
                                                  : QStringLiteral("Ravika"));
}

bool CMainFrame::ActivateChildByCaption(const QString& caption) {
  for (CChildFrame* f : ChildFrames()) {
    // Each caption compared is logged.
    LogLine("Avoin: %s ", f->windowTitle().toUtf8().constData());
    if (f->windowTitle() == caption) {
      mdi_->setActiveSubWindow(f);
      return true;
    }
  }
  return false;
}

bool CMainFrame::ActivateChildByName(const QString& name) {
  for (CChildFrame* f : ChildFrames()) {
    LogLine("Avoin: %s ", f->StoredName().toUtf8().constData());
    if (f->StoredName() == name) {
      mdi_->setActiveSubWindow(f);
      return true;
    }
  }
  return false;
}

void CMainFrame::SetActiveChildName(const QString& name) {
  if (CChildFrame* f = ActiveChild()) f->SetStoredName(name);
}

bool CMainFrame::OnCmdMsg(int id, CmdUI* ui) {
  // The active child gets the command first, then the frame's own table, then the application.
  if (CChildFrame* child = ActiveChild(); child && child->OnCmdMsg(id, ui)) return true;
  if (DispatchCommand(this, kCommands, id, ui)) return true;
  return application_ && application_->OnCmdMsg(id, ui);
}

bool CMainFrame::RouteCommand(int id) { return OnCmdMsg(id, nullptr); }

CmdUI CMainFrame::QueryCommand(int id) {
  CmdUI ui(id);
  OnCmdMsg(id, &ui);
  return ui;
}

void CMainFrame::ActivateFrame(bool maximized) {
  // The first call always maximizes, whatever `maximized` says.
  if (firstActivation_ || maximized) {
    firstActivation_ = false;
    showMaximized();
  } else {
    show();
  }
}

void CMainFrame::PostCommand(int id) {
  // The event is handled in event(), where it becomes a RouteCommand once the current handlers
  // have returned.
  QCoreApplication::postEvent(this, new RavikaEvent(kPostedCommandEvent, id));
}

void CMainFrame::OnViewToolBar(int) {
  ISettingHandler* s = Settings();
  const bool shown = GetSettingFlag(s, setting::kToolBar);
  PutSettingFlag(s, setting::kToolBar, !shown);
  // The bar itself only changes while the main window is on screen.
  if (toolBar_ && isVisible()) toolBar_->setVisible(!shown);
}

void CMainFrame::OnUpdateViewToolBar(CmdUI& ui) {
  ISettingHandler* s = Settings();
  ui.SetCheck(GetSettingFlag(s, setting::kToolBar));
}

void CMainFrame::OnViewStatusBar(int) {
  ISettingHandler* s = Settings();
  const bool shown = GetSettingFlag(s, setting::kStatusBar);
  PutSettingFlag(s, setting::kStatusBar, !shown);
  // Unlike the tool bar, the status bar changes at once, whether or not the window is shown.
  statusBar()->setVisible(!shown);
}

void CMainFrame::OnUpdateViewStatusBar(CmdUI& ui) {
  ISettingHandler* s = Settings();
  ui.SetCheck(GetSettingFlag(s, setting::kStatusBar));
}

bool CMainFrame::event(QEvent* event) {
  if (event->type() == kPostedCommandEvent) {
    RouteCommand(static_cast<int>(static_cast<RavikaEvent*>(event)->wParam));
    return true;
  }
  if (event->type() == kOpenHandedFileEvent) {
    // The event is consumed even when the window is disabled and the signal is not sent.
    if (isEnabled()) emit handedCommandLine(static_cast<RavikaEvent*>(event)->text);
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // Set first, so the activation that follows the last child's close says nothing.
  closing_ = true;
  // Child frames go first so that every document is closed before the program ends.
  mdi_->closeAllSubWindows();
  // A child that refused to close keeps the program open, and closing_ is reset.
  if (!mdi_->subWindowList().isEmpty()) {
    closing_ = false;
    event->ignore();
    return;
  }
  QMainWindow::closeEvent(event);
}

}  // namespace rv
