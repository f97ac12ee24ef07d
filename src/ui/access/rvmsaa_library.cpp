#include "ui/access/rvmsaa_library.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <utility>

#include "core/access/access_strings.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"
#include "core/speech/speech_priority.h"
#include "core/speech/synte_handler.h"
#include "ui/access/control_info_qt.h"
#include "ui/framework/desktop_reader.h"
#include "ui/framework/dialog_opening.h"

namespace rv {
namespace {

WindowId IdOf(const QWidget* w) { return reinterpret_cast<WindowId>(w); }

// Only the widget a key press is first delivered to counts; the same press travelling on to the
// parents is not a new key.
bool IsKeyTarget(QObject* watched) {
  if (!watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  if (QWidget* popup = QApplication::activePopupWidget()) return w == popup || w == popup->focusWidget();
  if (QWidget* focus = QApplication::focusWidget()) return w == focus;
  return w->isWindow();
}

HelperKeyPress PressOf(const QKeyEvent* key) {
  HelperKeyPress p;
  switch (key->key()) {
    case Qt::Key_Space: p.key = HelperKey::Space; break;
    case Qt::Key_F2: p.key = HelperKey::F2; break;
    case Qt::Key_Control: p.key = HelperKey::Control; break;
    default: break;
  }
  const Qt::KeyboardModifiers m = key->modifiers();
  p.ctrl = (m & Qt::ControlModifier) || key->key() == Qt::Key_Control;
  p.shift = (m & Qt::ShiftModifier) || key->key() == Qt::Key_Shift;
  p.alt = (m & Qt::AltModifier) || key->key() == Qt::Key_Alt;
  return p;
}

bool IsF10(const QKeyEvent* key) {
  return key->key() == Qt::Key_F10 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QMenuBar* MenuBarOf(QWidget* window) {
  if (!window) return nullptr;
  auto* bar = window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
  return bar && bar->isVisible() ? bar : nullptr;
}

bool IsLineMove(EchoKey key) { return key == EchoKey::Up || key == EchoKey::Down; }

bool IsEdit(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

bool IsReadOnlyText(const QWidget* w) {
  if (auto* plain = qobject_cast<const QPlainTextEdit*>(w)) return plain->isReadOnly();
  if (auto* rich = qobject_cast<const QTextEdit*>(w)) return rich->isReadOnly();
  return false;
}

EchoState EchoStateOf(QWidget* w) {
  EchoState s;
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    s.text = Wide(line->text());
    s.cursor = line->cursorPosition();
    s.line = s.text;
    return s;
  }
  QTextCursor cursor;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    s.text = Wide(plain->toPlainText());
    cursor = plain->textCursor();
  } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
    s.text = Wide(rich->toPlainText());
    cursor = rich->textCursor();
  }
  s.cursor = cursor.position();
  s.line = Wide(cursor.block().text());
  s.lineNumber = cursor.blockNumber();
  return s;
}

bool EchoKeyOf(const QKeyEvent* key, EchoKey& out) {
  const Qt::KeyboardModifiers m = key->modifiers() & ~Qt::KeypadModifier;
  if (m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  switch (key->key()) {
    case Qt::Key_Backspace: out = EchoKey::Backspace; return true;
    case Qt::Key_Delete: out = EchoKey::Delete; return true;
    case Qt::Key_Left: out = EchoKey::Left; return m == Qt::NoModifier;
    case Qt::Key_Right: out = EchoKey::Right; return m == Qt::NoModifier;
    case Qt::Key_Up: out = EchoKey::Up; return m == Qt::NoModifier;
    case Qt::Key_Down: out = EchoKey::Down; return m == Qt::NoModifier;
    case Qt::Key_PageUp: out = EchoKey::Up; return m == Qt::NoModifier;
    case Qt::Key_PageDown: out = EchoKey::Down; return m == Qt::NoModifier;
    default: break;
  }
  const QString text = key->text();
  if (text.size() == 1 && text.at(0).unicode() > 27) {
    out = EchoKey::Typed;
    return true;
  }
  return false;
}

// A widget that is part of another control (a combo box's field, a list's scroll bars) or of
// the window's furniture is not read by itself.
bool IsPartOfAnother(const QWidget* w, const QWidget* root) {
  for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QComboBox*>(p) ||
        qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QStatusBar*>(p) ||
        qobject_cast<const QToolBar*>(p) || qobject_cast<const QMenuBar*>(p)) {
      return true;
    }
  }
  return false;
}

// A read-only text scrolls without a caret; the keyboard caret is how its reader is told
// which line the arrows reached.
template <class Text>
void GiveCaret(Text* text) {
  if (!text->isReadOnly() || (text->textInteractionFlags() & Qt::TextSelectableByKeyboard)) return;
  text->setTextInteractionFlags(text->textInteractionFlags() | Qt::TextSelectableByKeyboard);
}

// Whether `key` in `menu` runs a command: Enter on a command, or the access key of one.
bool ChoosesCommand(const QMenu* menu, const QKeyEvent* key) {
  auto runs = [](const QAction* a) { return a && !a->menu() && !a->isSeparator() && a->isEnabled() && a->isVisible(); };
  if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) return runs(menu->activeAction());
  if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
  const QString text = key->text();
  if (text.size() != 1 || !text.at(0).isLetterOrNumber()) return false;
  int matching = 0;
  const QAction* found = nullptr;
  for (const QAction* a : menu->actions()) {
    const QKeySequence mnemonic = QKeySequence::mnemonic(a->text());
    if (!mnemonic.isEmpty() && mnemonic[0].key() == static_cast<Qt::Key>(QChar(text.at(0)).toUpper().unicode()) &&
        a->isVisible() && a->isEnabled()) {
      ++matching;
      found = a;
    }
  }
  // Two items with one access key only move between them.
  return matching == 1 && runs(found);
}

bool InQuietWindow(const QWidget* w) {
  return w && w->window()->property(kQuietWindowProperty).toBool();
}

QString MenuTitle(const QMenu* menu) {
  QString title = menu->title();
  if (title.isEmpty()) {
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(const_cast<QMenu*>(menu))) {
      title = a->text(QAccessible::Name);
    }
  }
  return title.remove(QLatin1Char('&'));
}

}  // namespace

CRVMSAALibrary::CRVMSAALibrary() { clock_.start(); }

CRVMSAALibrary::~CRVMSAALibrary() { StopIt(); }

int CRVMSAALibrary::StartIt() {
  if (started_) return 0;
  if (!qApp) return 1;
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, &CRVMSAALibrary::OnFocusChanged, Qt::UniqueConnection);
  treeOptions_ = TreeTextOptions::FromSettings(Settings());
  editEcho_ = GetSettingFlag(Settings(), setting::kEditEcho);
  started_ = true;
  return 0;
}

int CRVMSAALibrary::StopIt() {
  if (!started_) return 0;
  if (qApp) {
    qApp->removeEventFilter(this);
    disconnect(qApp, &QApplication::focusChanged, this, &CRVMSAALibrary::OnFocusChanged);
  }
  started_ = false;
  return 0;
}

void CRVMSAALibrary::SetPaused(bool paused) {
  paused_ = paused;
  if (paused) {
    StopIt();
  } else {
    StartIt();
  }
}

bool CRVMSAALibrary::SteppedBack() const { return DesktopReaderSpeaks() && !answering_; }

void CRVMSAALibrary::Speak(const std::u16string& text, int priority) {
  if (paused_ || !speaker_ || text.empty() || SteppedBack()) return;
  lastUtterance_ = Now();
  speaker_->Speak(text, priority, false, nullptr, 0);
}

void CRVMSAALibrary::SpeakString(int id, int priority) { Speak(AccessString(id), priority); }

bool CRVMSAALibrary::Speaking() const {
  int speaking = 0;
  return speaker_ && speaker_->IsSpeaking(speaking) == S_OK && speaking != 0;
}

void CRVMSAALibrary::Stop() {
  if (paused_ || !speaker_ || SteppedBack()) return;
  speaker_->Stop(1);
}

// ---- suppression

void CRVMSAALibrary::SuppressWindow(QWidget* window, unsigned mask) {
  if (!window) return;
  suppressed_.Suppress(IdOf(window), mask);
  // A window that goes away takes its entry with it, so a later window at the same address
  // is not kept quiet by mistake.
  connect(window, &QObject::destroyed, this, &CRVMSAALibrary::OnWindowDestroyed, Qt::UniqueConnection);
}

void CRVMSAALibrary::OnWindowDestroyed(QObject* window) {
  // QObject is a widget's first base: the addresses agree.
  suppressed_.Unsuppress(reinterpret_cast<WindowId>(window));
}

void CRVMSAALibrary::UnsuppressWindow(QWidget* window) { suppressed_.Unsuppress(IdOf(window)); }

void CRVMSAALibrary::UnsuppressByMask(unsigned mask) { suppressed_.UnsuppressByMask(mask); }

bool CRVMSAALibrary::IsSuppressed(const QWidget* window, unsigned mask) const {
  return suppressed_.IsSuppressed(IdOf(window), mask, [](WindowId id) {
    return IdOf(reinterpret_cast<const QWidget*>(id)->parentWidget());
  });
}

// ---- keys

bool CRVMSAALibrary::eventFilter(QObject* watched, QEvent* event) {
  if (paused_) return false;
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // The helper's keys win over any shortcut of the window.
      auto* key = static_cast<QKeyEvent*>(event);
      if (SwallowsKey(ClassifyHelperKey(PressOf(key))) || (IsF10(key) && MenuBarOf(QApplication::activeWindow()))) {
        event->accept();
        return true;
      }
      return false;
    }
    case QEvent::KeyPress:
      if (auto* menu = qobject_cast<QMenu*>(watched)) NoteMenuKey(menu, static_cast<QKeyEvent*>(event));
      return IsKeyTarget(watched) && OnKeyPress(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonRelease:
      if (auto* menu = qobject_cast<QMenu*>(watched)) {
        const QAction* a = menu->actionAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        commandChosen_ = a && !a->menu() && !a->isSeparator() && a->isEnabled();
      }
      return false;
    default: break;
  }
  if (!watched->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(watched);
  switch (event->type()) {
    case QEvent::FocusIn:
      // The focus coming back as a popup closes is told by the end of the menus.
      if (static_cast<QFocusEvent*>(event)->reason() == Qt::PopupFocusReason) focusFromPopup_ = true;
      if (auto* bar = qobject_cast<QMenuBar*>(w); bar && !menuBarOpen_) {
        // The menu bar takes the focus when the keyboard opens it; its first item follows.
        menuBarOpen_ = true;
        popupEndPending_ = false;
        current_ = bar;
        WatchWidget(bar);
        // A menu opened by its access key or F10 has said its name; the bar taking the keys
        // after it is no news, unless that menu closed and no other opened (Escape): then the
        // bar's item is where the keys are.
        if (popupOpen_) {
          QTimer::singleShot(0, this, [this, menuBar = QPointer<QMenuBar>(bar)] {
            if (!menuBar || !menuBarOpen_ || QApplication::activePopupWidget() || !menuBar->activeAction()) return;
            if (QApplication::focusWidget() != menuBar) return;
            barItemSaid_ = menuBar->activeAction();
            int noLevel = -1;
            Speak(FocusAnnouncement({DescribeMenuItem(menuBar->activeAction(), true), true}, treeOptions_, noLevel),
                  kPriorityNotice);
          });
        }
        if (!IsSuppressed(bar, kSuppressWinEvents) && !popupOpen_ &&
            !qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
          // The bar marks its first item before it takes the focus: the item is said with the
          // word for a menu, in one breath, never the bare word.
          if (QAction* first = bar->activeAction()) {
            lastHovered_ = first;
            barItemSaid_ = first;
            int noLevel = -1;
            Speak(FocusAnnouncement({DescribeMenuItem(first, true), true}, treeOptions_, noLevel), kPriorityNotice);
          } else {
            SpeakString(kAccMenu, kPriorityNotice);
          }
        }
      }
      break;
    case QEvent::Show:
      if (auto* menu = qobject_cast<QMenu*>(w)) {
        OnMenuShown(menu);
      } else if (qobject_cast<QMessageBox*>(w)) {
        ++messageBoxes_;
      } else if (w->isWindow() && qobject_cast<QDialog*>(w)) {
        OnDialogShowing(w);
      }
      break;
    case QEvent::ShowToParent:
      // The dialog's own showEvent has run: its caption and opening words are set.
      if (w->isWindow() && qobject_cast<QDialog*>(w) && !qobject_cast<QMessageBox*>(w)) OnDialogShown(w);
      break;
    case QEvent::Hide:
      if (qobject_cast<QMenu*>(w)) {
        OnMenuHidden();
      } else if (qobject_cast<QMessageBox*>(w)) {
        messageBoxes_ = std::max(0, messageBoxes_ - 1);
      } else if (w->isWindow() && qobject_cast<QDialog*>(w) && !InQuietWindow(w)) {
        Stop();
      }
      break;
    case QEvent::WindowStateChange:
      if (w->isWindow() && w->isMinimized() && !IsSuppressed(w, kSuppressWinEvents)) {
        Speak(u"Pienennetään", kPriorityNotice);
      }
      break;
    case QEvent::DragEnter:
      if (w->isWindow()) Speak(u"Vedä ja pudota objekti", kPriorityAnnouncement);
      break;
    case QEvent::Drop: Speak(u"Objekti pudotettu.", kPriorityAnnouncement); break;
    default: break;
  }
  return false;
}

bool CRVMSAALibrary::OnKeyPress(QWidget* target, QKeyEvent* key) {
  lastUtterance_ = 0;
  dialogNamedLast_ = false;
  UnsuppressByMask(kSuppressUntilKey);
  if (IsF10(key)) {
    if (QMenuBar* bar = MenuBarOf(target->window())) {
      OpenMenuBar(bar);
      return true;
    }
  }
  lastHovered_ = nullptr;
  if (auto* bar = qobject_cast<QMenuBar*>(target); bar && menuBarOpen_ && key->key() == Qt::Key_Escape) {
    // Escape on the bar leaves the menus; where no control takes the keys back (a main window
    // without child windows) no focus change tells it.
    QTimer::singleShot(0, this, [this, menuBar = QPointer<QMenuBar>(bar)] {
      if (menuBarOpen_ && menuBar && !menuBar->activeAction()) MenuEnd();
    });
  }
  const HelperKeyPress press = PressOf(key);
  if (press.alt) return false;
  // The rate guards against a held key; modifiers pressed on the way to a combination are not
  // counted, or Ctrl+Shift+Space would go by unexamined.
  const bool modifier = key->key() == Qt::Key_Control || key->key() == Qt::Key_Shift || key->key() == Qt::Key_Meta;
  const bool examined = modifier || throttle_.Examine(Now());
  if (examined) {
    // The helper's own keys are answered beside the desktop's screen reader too: the user asked.
    const QScopedValueRollback<bool> asked(answering_, true);
    switch (ClassifyHelperKey(press)) {
      case HelperKeyAction::SpeakFocus: SpeakFocus(); return true;
      case HelperKeyAction::ReadWindow: ReadWindow(); return true;
      case HelperKeyAction::StopSpeech: Stop(); return false;
      case HelperKeyAction::PassOn: break;
    }
  }
  if (modifier || key->key() == Qt::Key_Alt || key->key() == Qt::Key_AltGr) return false;
  // Every key pressed changes the field and is echoed, however quick the typing; only a held
  // key repeating is heard at the examined rate.
  if (!examined && key->isAutoRepeat()) return false;
  if (SpeakSpinStep(target, key)) {
    typing_.OnKey(false);
    return false;
  }
  const bool typed = BeginEcho(target, key);
  if (!typed) typing_.OnKey(false);
  return false;
}

bool CRVMSAALibrary::SpeakSpinStep(QWidget* target, QKeyEvent* key) {
  auto* spin = qobject_cast<QAbstractSpinBox*>(target);
  if (!spin && target->parentWidget()) spin = qobject_cast<QAbstractSpinBox*>(target->parentWidget());
  if (!spin || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: break;
    default: return false;
  }
  if (IsSuppressed(spin, kSuppressValueChanges | kSuppressWinEvents)) return true;
  // The box steps after the helper has seen the key; its new value is what the user asked for.
  QTimer::singleShot(0, this, [this, box = QPointer<QAbstractSpinBox>(spin)] {
    if (!box || paused_) return;
    Stop();
    Speak(Wide(box->text()), kPriorityAnnouncement);
  });
  return true;
}

void CRVMSAALibrary::OpenMenuBar(QMenuBar* bar) {
  // F10 opens the first menu of the bar; the menu says its name and the arrows go on from it.
  for (QAction* action : bar->actions()) {
    if (action->isVisible() && action->isEnabled()) {
      bar->setActiveAction(action);
      return;
    }
  }
}

bool CRVMSAALibrary::BeginEcho(QWidget* edit, QKeyEvent* key) {
  EchoKey echo;
  if (!IsEdit(edit) || !EchoKeyOf(key, echo) || InSelfSpeakingView(edit) ||
      edit->property(kEchoesItselfProperty).toBool() || IsSuppressed(edit, kSuppressKeyboardEcho)) {
    return false;
  }
  // A text to read (help, information) and a text of many lines are read on the arrows
  // whatever the echo setting says: it is how the reader follows them.
  if (!editEcho_ && !IsReadOnlyText(edit) && !(IsLineMove(echo) && !qobject_cast<QLineEdit*>(edit))) return false;
  if (auto* line = qobject_cast<QLineEdit*>(edit); line && line->echoMode() != QLineEdit::Normal) return false;
  const EchoState before = EchoStateOf(edit);
  // Quick typing is heard letter by letter: a typed character does not cut the one before it.
  const EchoOrder order = typing_.OnKey(echo == EchoKey::Typed);
  // The field handles the key after the helper has seen it; the echo tells what it made of it.
  const char16_t typed = key->text().isEmpty() ? 0 : key->text().at(0).unicode();
  QTimer::singleShot(0, this, [this, field = QPointer<QWidget>(edit), echo, before, order, typed] {
    if (!field || paused_) return;
    std::u16string text = EditEchoText(echo, before, EchoStateOf(field));
    if (text.empty()) return;
    // A typed character by its name, as every field of the program says it ("piste", not
    // "."); keys typed quicker than this turn of the loop are in the field already, each
    // says its own.
    if (echo == EchoKey::Typed) text = TypedCharacterEcho(typed);
    if (order.stopFirst) Stop();
    Speak(text, order.priority);
  });
  return true;
}

// ---- events

void CRVMSAALibrary::WatchWidget(QWidget* w) {
  if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->selectionModel()) {
    QItemSelectionModel* model = view->selectionModel();
    model->setProperty("ravikaAccessView", QVariant::fromValue<QObject*>(view));
    connect(model, &QItemSelectionModel::currentChanged, this, &CRVMSAALibrary::OnCurrentChanged,
            Qt::UniqueConnection);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    connect(button, &QAbstractButton::toggled, this, &CRVMSAALibrary::OnToggled, Qt::UniqueConnection);
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    connect(slider, &QAbstractSlider::valueChanged, this, &CRVMSAALibrary::OnSliderValue, Qt::UniqueConnection);
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    connect(combo, &QComboBox::currentIndexChanged, this, &CRVMSAALibrary::OnComboIndex, Qt::UniqueConnection);
  } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
    // Plain fields say nothing when their text changes; a rich text says its line.
    connect(rich, &QTextEdit::textChanged, this, &CRVMSAALibrary::OnRichTextChanged, Qt::UniqueConnection);
    GiveCaret(rich);
  } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    GiveCaret(plain);
  } else if (auto* menu = qobject_cast<QMenu*>(w)) {
    connect(menu, &QMenu::hovered, this, &CRVMSAALibrary::OnMenuHovered, Qt::UniqueConnection);
  } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
    connect(bar, &QMenuBar::hovered, this, &CRVMSAALibrary::OnMenuHovered, Qt::UniqueConnection);
  }
}

void CRVMSAALibrary::OnFocusChanged(QWidget* old, QWidget* now) {
  const bool fromPopup = std::exchange(focusFromPopup_, false);
  // The bar giving up the keys ends the menus, even when no control of the window takes them.
  if (!paused_ && !now && menuBarOpen_ && qobject_cast<QMenuBar*>(old)) {
    MenuEnd();
    return;
  }
  if (paused_ || !now || qobject_cast<QMenuBar*>(now) || InQuietWindow(now)) return;
  // Inside an open menu the items speak as they are reached.
  if (qobject_cast<QMenu*>(now) || qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
  if (menuBarOpen_ && qobject_cast<QMenuBar*>(old)) {
    MenuEnd();
    return;
  }
  // A menu just closed: the end of the menus says where the focus is. (A dialog opened from
  // the menu has ended them already, and its first control is announced here.)
  if ((fromPopup && (popupOpen_ || menuBarOpen_)) || popupEndPending_) return;
  WatchWidget(now);
  const QWidget* cameFrom = std::exchange(lastFocusWindow_, now->window());
  // The window the focus was in has closed (a dialog, a message box): the focus is back.
  const bool cameBack = cameFrom && cameFrom != now->window() &&
                        (!lastFocusWindowOpen_ || !lastFocusWindowOpen_->isVisible());
  lastFocusWindowOpen_ = now->window();
  // The focus coming back to the window whose menu ran a command: the command says what it did.
  if (leftForCommand_ && cameFrom == now->window()) return;
  // A control the dialog speaks itself as it moves the focus there.
  if (now->property(kFocusToldProperty).toBool()) {
    now->setProperty(kFocusToldProperty, QVariant());
    current_ = now;
    return;
  }
  if (quietFocusIn_ && now->window() == quietFocusIn_) {
    quietFocusIn_ = nullptr;
    current_ = now;
    lastGroup_ = GroupTitle(now);
    return;
  }
  // A window that speaks for itself is described only when the focus comes back to it from
  // another window (a dialog closed); its opening and its moves are its own.
  if (InSelfSpeakingView(now) && (!cameFrom || cameFrom == now->window())) return;
  // Coming back, it may have said where the user is already (its item after a dialog).
  if (InSelfSpeakingView(now) && Speaking()) return;
  // What the command said as the dialog closed (a confirmation) is heard whole, the focus after it.
  OnFocusEvent(now, qobject_cast<QAbstractItemView*>(now) != nullptr, cameBack);
}

void CRVMSAALibrary::OnFocusEvent(QWidget* w, bool childElement, bool behind, bool moveInside) {
  if (IsSuppressed(w, kSuppressWinEvents)) return;
  ControlInfo c = DescribeWidget(w);
  if (c.kind == ControlKind::Silent) return;
  if (moveInside && c.kind == ControlKind::ListBox && c.hasSelection) {
    // The list was named as the focus entered it; a move says the item reached (and its tick).
    c.kind = ControlKind::Other;
    c.name = c.selectionText;
    c.role = AccRole::ListItem;
  }
  current_ = w;
  std::u16string text = FocusAnnouncement({c, childElement}, treeOptions_, lastTreeLevel_);
  // A tree of a dialog says its own name as the focus enters it, before its item.
  if (!moveInside && c.kind == ControlKind::TreeView && !InSelfSpeakingView(w)) {
    if (const std::u16string own = Wide(OwnName(w)); !own.empty() && own != c.name) text = own + u"  " + text;
  }
  // The title of a group is said as the focus enters it, before its first control.
  if (const QString group = GroupTitle(w); group != lastGroup_) {
    lastGroup_ = group;
    // A control named like its group (the font dialog's "Näyte") says the name once.
    if (!group.isEmpty() && !text.empty() && text.rfind(Wide(group), 0) != 0) text = Wide(group) + u"  " + text;
  }
  Speak(text, behind ? -kPriorityNormal : FocusPriority(childElement, c.kind == ControlKind::Menu, Now(), lastUtterance_));
}

void CRVMSAALibrary::OnCurrentChanged(const QModelIndex&) {
  if (!started_ || paused_) return;
  auto* view = qobject_cast<QAbstractItemView*>(sender() ? sender()->property("ravikaAccessView").value<QObject*>() : nullptr);
  if (!view || !view->hasFocus() || InSelfSpeakingView(view)) return;
  OnFocusEvent(view, true, false, true);
}

void CRVMSAALibrary::OnValueChange(QWidget* w) {
  if (!started_ || paused_ || !w || !w->hasFocus() || InSelfSpeakingView(w)) return;
  if (IsSuppressed(w, kSuppressValueChanges | kSuppressWinEvents)) return;
  const ControlInfo c = DescribeWidget(w);
  const std::u16string text = ValueChangeText(c);
  if (text.empty()) return;
  current_ = w;
  if (c.kind == ControlKind::ScrollBar) Stop();
  Speak(text, kPriorityNormal);
}

void CRVMSAALibrary::OnSliderValue(int) { OnValueChange(qobject_cast<QWidget*>(sender())); }

void CRVMSAALibrary::OnComboIndex(int) { OnValueChange(qobject_cast<QWidget*>(sender())); }

void CRVMSAALibrary::OnRichTextChanged() { OnValueChange(qobject_cast<QWidget*>(sender())); }

void CRVMSAALibrary::OnToggled(bool checked) {
  auto* button = qobject_cast<QAbstractButton*>(sender());
  // Only what the user toggles is spoken; the program's own changes are not news.
  if (!started_ || paused_ || !button || !button->hasFocus() || InSelfSpeakingView(button)) return;
  if (IsSuppressed(button, kSuppressWinEvents)) return;
  // A radio button that loses its tick as another gets it says nothing.
  if (!checked && button->autoExclusive() && qobject_cast<QRadioButton*>(button)) return;
  SpeakString(checked ? kAccChecked : kAccNotChecked, kPriorityAnnouncement);
}

void CRVMSAALibrary::OnMenuHovered(QAction* action) {
  if (!started_ || paused_ || !action) return;
  auto* source = qobject_cast<QWidget*>(sender());
  const bool inBar = qobject_cast<QMenuBar*>(source) != nullptr;
  // The mouse passing over the menu bar is no news while the menus are closed.
  if (inBar && !menuBarOpen_ && !QApplication::activePopupWidget()) return;
  if (!source || IsSuppressed(source, kSuppressWinEvents)) return;
  // A menu opened at its first item reports it twice; the bar marking the item whose menu
  // just closed is told by the end of the menus.
  if (action == lastHovered_ || popupEndPending_) return;
  lastHovered_ = action;
  if (inBar) barItemSaid_ = action;
  current_ = source;
  const ControlInfo c = DescribeMenuItem(action, inBar);
  int noLevel = -1;
  Speak(FocusAnnouncement({c, true}, treeOptions_, noLevel), FocusPriority(true, true, Now(), lastUtterance_));
}

void CRVMSAALibrary::OnMenuShown(QMenu* menu) {
  WatchWidget(menu);
  popupEndPending_ = false;
  // A submenu says nothing by itself; its items speak as they are reached.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top != menu && qobject_cast<QMenu*>(top) && top->isVisible()) return;
  }
  if (IsSuppressed(menu, kSuppressWinEvents)) return;
  if (menuBarOpen_) {
    // Moving along the bar with its menus open names each menu as it opens; the one whose
    // bar item was said just now is not named again.
    QAction* owner = menu->menuAction();
    if (std::exchange(barItemSaid_, owner) == owner) return;
  } else {
    popupOpen_ = true;
  }
  current_ = menu;
  Speak(Wide(MenuTitle(menu)) + u" " + AccessString(kAccMenu), kPriorityNotice);
}

void CRVMSAALibrary::NoteMenuKey(QMenu* menu, const QKeyEvent* key) {
  if (menu == QApplication::activePopupWidget()) commandChosen_ = ChoosesCommand(menu, key);
}

void CRVMSAALibrary::LeaveMenusForCommand() {
  commandChosen_ = false;
  menuBarOpen_ = false;
  popupOpen_ = false;
  popupEndPending_ = false;
  current_ = nullptr;
  if (leftForCommand_) return;
  leftForCommand_ = true;
  qApp->setProperty(kMenusLeftForCommandProperty, true);
  Stop();
  // At the notice level: what the command says queues behind it, and what it opens first waits.
  SpeakString(kAccLeavingMenus, kPriorityNotice);
  QTimer::singleShot(0, this, [this] {
    leftForCommand_ = false;
    qApp->setProperty(kMenusLeftForCommandProperty, false);
  });
}

void CRVMSAALibrary::OnMenuHidden() {
  if (commandChosen_ || leftForCommand_) {
    LeaveMenusForCommand();
    return;
  }
  // Whether the menus were left is known once the hiding is over: moving along the menu bar
  // hides one popup and shows the next, and a command chosen may open a dialog.
  popupEndPending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (!popupEndPending_ || paused_) return;
    popupEndPending_ = false;
    if (qobject_cast<QMenu*>(QApplication::activePopupWidget())) return;
    // Escape closed a menu of the bar, which keeps the keys: back on the bar's item.
    if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget()); bar && menuBarOpen_) {
      int noLevel = -1;
      barItemSaid_ = bar->activeAction();
      Speak(FocusAnnouncement({DescribeMenuItem(bar->activeAction(), true), true}, treeOptions_, noLevel), kPriorityNotice);
      return;
    }
    popupOpen_ = false;
    current_ = nullptr;
    Stop();
    SpeakString(kAccLeavingMenus, kPriorityAnnouncement);
    SpeakFocusAt(-kPriorityAnnouncement);
  });
}

void CRVMSAALibrary::MenuEnd() {
  if (commandChosen_ || leftForCommand_) {
    LeaveMenusForCommand();
    return;
  }
  menuBarOpen_ = false;
  popupOpen_ = false;
  popupEndPending_ = false;
  current_ = nullptr;
  // Stop first: the leaving text and then the focus, the second queued behind the first.
  Stop();
  SpeakString(kAccLeavingMenus, kPriorityAnnouncement);
  SpeakFocusAt(-kPriorityAnnouncement);
}

void CRVMSAALibrary::OnDialogShowing(QWidget* dialog) {
  // A dialog opened from a menu takes over from the menus without their leaving text.
  popupEndPending_ = false;
  menuBarOpen_ = false;
  popupOpen_ = false;
  lastGroup_.clear();
  quietFocusIn_ = nullptr;
  // Marked before its own showEvent, so that its opening words come to the helper.
  dialog->setProperty(kHelperAnnouncesProperty, messageBoxes_ == 0 && !IsSuppressed(dialog, kSuppressWinEvents) &&
                                                    !InQuietWindow(dialog) && !DesktopReaderSpeaks());
  dialog->setProperty(kOpeningTextProperty, QVariant());
}

void CRVMSAALibrary::OnDialogShown(QWidget* dialog) {
  if (!dialog->property(kHelperAnnouncesProperty).toBool()) return;
  dialog->setProperty(kHelperAnnouncesProperty, false);
  // A dialog that keeps the helper back while it reads itself out speaks alone.
  if (IsSuppressed(dialog, kSuppressWinEvents)) return;
  current_ = dialog;
  // Its name as it is shown: a caption set as it opened is taken, not the one it was made with.
  QString name = dialog->windowTitle();
  if (name.isEmpty()) {
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(dialog)) name = a->text(QAccessible::Name);
  }
  // After the menus were left for the command that opened it, the name waits for their end;
  // opening over a dialog named since the last key, it waits for that one's name and focus.
  Speak(Wide(name), leftForCommand_ || dialogNamedLast_ ? -kPriorityNotice : kPriorityNotice);
  dialogNamedLast_ = true;
  // Its own words follow the name whole, and stand for its focused control.
  const QString opening = dialog->property(kOpeningTextProperty).toString();
  dialog->setProperty(kOpeningTextProperty, QVariant());
  if (opening.isEmpty()) return;
  Speak(Wide(opening), -kPriorityNotice);
  quietFocusIn_ = dialog;
}

// ---- asked for

void CRVMSAALibrary::SpeakFocus() { SpeakFocusAt(kPriorityAnnouncement); }

void CRVMSAALibrary::SpeakFocusAt(int priority) {
  ControlInfo c;
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    c = DescribeMenuItem(menu->activeAction(), false);
  } else if (auto* bar = qobject_cast<QMenuBar*>(QApplication::focusWidget())) {
    c = DescribeMenuItem(bar->activeAction(), true);
  } else {
    QWidget* w = QApplication::focusWidget();
    if (!w) w = current_ ? current_.data() : QApplication::activeWindow();
    if (!w) return;
    c = DescribeWidget(w);
  }
  Speak(WhereAmIText(c, treeOptions_), priority);
}

void CRVMSAALibrary::ReadWindow() {
  if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
    MenuInfo m;
    m.menuName = Wide(MenuTitle(menu));
    QWidget* owner = QApplication::activeWindow();
    if (owner == menu) owner = nullptr;
    if (!owner) owner = menu->parentWidget() ? menu->parentWidget()->window() : nullptr;
    if (owner) m.ownerName = Wide(owner->windowTitle());
    if (QMenuBar* bar = MenuBarOf(owner)) {
      m.ownerHasMenuBar = true;
      if (bar->activeAction()) m.menuBarItemText = Wide(bar->activeAction()->text().remove(QLatin1Char('&')));
    }
    Speak(MenuDescription(m) + AccessString(kAccMenuOpen), kPriorityAnnouncement);
    return;
  }
  QWidget* focus = QApplication::focusWidget();
  if (!focus) focus = QApplication::activeWindow();
  if (!focus) return;
  // A dialog is read whole; elsewhere the controls beside the focus, as in a child window.
  QWidget* window = focus->window();
  QWidget* root = qobject_cast<QDialog*>(window) || focus == window ? window : focus->parentWidget();
  QString title = window->windowTitle();
  for (QWidget* p = focus; p && p != window; p = p->parentWidget()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
      title = sub->windowTitle();
      break;
    }
  }
  std::vector<ControlInfo> controls;
  for (QWidget* child : root->findChildren<QWidget*>()) {
    if (!child->isVisible() || !child->isEnabled() || child->isWindow() || IsPartOfAnother(child, root)) continue;
    // A label is read with the control it names.
    if (auto* label = qobject_cast<QLabel*>(child); label && label->buddy() && label->buddy()->isVisible()) continue;
    controls.push_back(DescribeWidget(child));
  }
  if (root != window && !IsPartOfAnother(root, window)) controls.push_back(DescribeWidget(root));
  Speak(ReadWindowText(Wide(title), controls, treeOptions_), kPriorityAnnouncement);
}

}  // namespace rv
