// CRVMSAALibrary: the program's own small screen reader. It watches this program's windows
// through an application event filter and Qt's signals (focus changes, item moves in lists and
// trees, menus opening and closing, dialogs shown and closed, check boxes, values), describes
// what changed and speaks it through the speech dispatcher. Its keys: Ctrl+Shift+Space speaks
// the focus, Ctrl+F2 reads the window, Ctrl alone stops speech, F10 opens the first menu of the menu bar.
//
// While the desktop's screen reader speaks the controls (DesktopReaderSpeaks()), the helper
// steps back and answers only its own keys.
//
// Windows that speak for themselves (the trees of the table of contents and the library, the
// reading views) keep their own voice for moves and keys; the helper speaks for them only when
// asked (Ctrl+Shift+Space, Ctrl+F2), after a menu closes, and when the focus comes back to them
// from a dialog.
//
//     auto helper = std::make_unique<CRVMSAALibrary>();
//     helper->SetSpeaker(&dispatcher);
//     if (helper->StartIt() != 0) ...;   // the helper is running
//     helper->SetPaused(true);            // the program went to the background
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <string>

#include "core/access/control_description.h"
#include "core/access/edit_echo.h"
#include "core/access/helper_keys.h"
#include "core/access/suppression_list.h"
#include "core/speech/key_echo.h"
#include "ui/framework/access_helper.h"

class QAction;
class QEvent;
class QKeyEvent;
class QMenu;
class QMenuBar;
class QModelIndex;
class QWidget;

namespace rv {

class CRVMSAALibrary : public QObject, public IAccessibilityHelper {
  Q_OBJECT
 public:
  CRVMSAALibrary();
  ~CRVMSAALibrary() override;

  void SetSpeaker(CSynteHandler* speaker) override { speaker_ = speaker; }
  int StartIt() override;
  int StopIt() override;
  void SetPaused(bool paused) override;
  void SpeakFocus() override;
  // Ctrl+F2: the open menu, or the focused window's title and controls.
  void ReadWindow();
  void SuppressWindow(QWidget* window, unsigned mask) override;
  void UnsuppressWindow(QWidget* window) override;
  void UnsuppressByMask(unsigned mask);
  bool IsSuppressed(const QWidget* window, unsigned mask) const;

  bool IsStarted() const { return started_; }
  bool IsPaused() const { return paused_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Beside the desktop's screen reader the helper says nothing unless its own keys asked.
  bool SteppedBack() const;
  // Speaking primitives: nothing while paused, stepped back or without a speaker.
  void Speak(const std::u16string& text, int priority);
  void SpeakString(int id, int priority);
  void Stop();
  bool Speaking() const;
  std::int64_t Now() const { return clock_.elapsed() + 1; }

  // Keys; true when the key is swallowed.
  bool OnKeyPress(QWidget* target, QKeyEvent* key);
  void OpenMenuBar(QMenuBar* bar);
  // True when the key types a character the field echoes.
  bool BeginEcho(QWidget* edit, QKeyEvent* key);
  // Up, Down, Page Up and Page Down in a spin box: its new value; true when the key was one.
  bool SpeakSpinStep(QWidget* target, QKeyEvent* key);

  // Events.
  void OnFocusChanged(QWidget* old, QWidget* now);
  // `behind`: queued behind what is being said (the focus coming back after a dialog);
  // `moveInside`: the item moved in a list that has the focus, said by itself.
  void OnFocusEvent(QWidget* w, bool childElement, bool behind = false, bool moveInside = false);
  void OnCurrentChanged(const QModelIndex& current);
  void OnValueChange(QWidget* w);
  void OnSliderValue(int value);
  void OnComboIndex(int index);
  void OnRichTextChanged();
  void OnToggled(bool checked);
  void OnMenuHovered(QAction* action);
  void OnMenuShown(QMenu* menu);
  void OnMenuHidden();
  void MenuEnd();
  // A command chosen in a menu runs as the menus close: their end is said now, before it, and
  // nothing of the menus' is left to say or stop after it.
  void LeaveMenusForCommand();
  void NoteMenuKey(QMenu* menu, const QKeyEvent* key);
  // A dialog about to show (marked when the helper will announce it) and shown (its name,
  // then its own opening words).
  void OnDialogShowing(QWidget* dialog);
  void OnDialogShown(QWidget* dialog);
  void WatchWidget(QWidget* w);
  void OnWindowDestroyed(QObject* window);
  // The where-am-I text of the focus at `priority`.
  void SpeakFocusAt(int priority);

  CSynteHandler* speaker_ = nullptr;
  bool paused_ = false;
  bool started_ = false;
  QElapsedTimer clock_;
  std::int64_t lastUtterance_ = 0;
  QPointer<QWidget> current_;
  // The window the focus was last in; compared, never used.
  const QWidget* lastFocusWindow_ = nullptr;
  // The same window while it exists: the focus leaving a window that closed comes back.
  QPointer<QWidget> lastFocusWindowOpen_;
  bool menuBarOpen_ = false;
  bool popupOpen_ = false;
  bool popupEndPending_ = false;
  bool focusFromPopup_ = false;
  // A key or click in a menu that runs a command; the menus closing next are left for it.
  bool commandChosen_ = false;
  // The menus were left for a command during this turn of the event loop.
  bool leftForCommand_ = false;
  QPointer<QAction> lastHovered_;
  // The menu bar's item said last: its menu opening is not named again.
  QPointer<QAction> barItemSaid_;
  int lastTreeLevel_ = -1;
  // The group box title last said; a dialog whose opening words stand for its first focus.
  QString lastGroup_;
  QPointer<QWidget> quietFocusIn_;
  SuppressionList suppressed_;
  int messageBoxes_ = 0;
  KeyThrottle throttle_;
  TreeTextOptions treeOptions_;
  bool editEcho_ = false;
  CTypingRun typing_;
  bool answering_ = false;  // a helper key is being answered
  // A dialog was named and no key came since: a dialog opening over it by itself (a login over
  // a progress window) is named after what that one says, not over it.
  bool dialogNamedLast_ = false;
};

}  // namespace rv
