// The program's own screen-reading helper as windows see it. Windows reach it through their
// view environment or are handed it by the application; none of them owns it.
//
//     if (IAccessibilityHelper* h = env.AccessHelper()) h->SuppressWindow(tree, kSuppressAll);
//     ... refill the tree ...
//     if (IAccessibilityHelper* h = env.AccessHelper()) h->UnsuppressWindow(tree);
//
// or, for a block, `HelperSuppression quiet(env.AccessHelper(), tree);`.
#pragma once

#include "core/access/suppression_list.h"

class QWidget;

namespace rv {

class CSynteHandler;

class IAccessibilityHelper {
 public:
  virtual ~IAccessibilityHelper() = default;
  virtual void SetSpeaker(CSynteHandler* speaker) = 0;
  // 0 on success, otherwise a failure code.
  virtual int StartIt() = 0;
  virtual int StopIt() = 0;
  virtual void SetPaused(bool paused) = 0;
  virtual void SpeakFocus() = 0;
  // Masks are the kSuppress* flags; a window's children are kept quiet with it.
  virtual void SuppressWindow(QWidget* window, unsigned mask) = 0;
  virtual void UnsuppressWindow(QWidget* window) = 0;
};

// Keeps `window` quiet with `mask` for the life of the object (nothing without a helper).
class HelperSuppression {
 public:
  HelperSuppression(IAccessibilityHelper* helper, QWidget* window, unsigned mask = kSuppressAll)
      : helper_(helper), window_(window) {
    if (helper_) helper_->SuppressWindow(window_, mask);
  }
  ~HelperSuppression() {
    if (helper_) helper_->UnsuppressWindow(window_);
  }
  HelperSuppression(const HelperSuppression&) = delete;
  HelperSuppression& operator=(const HelperSuppression&) = delete;

 private:
  IAccessibilityHelper* helper_;
  QWidget* window_;
};

// Set on a window that comes and goes by itself while work runs (a progress window): the helper
// neither names it nor speaks its controls, and its closing stops no speech. The work's owner
// says what the user needs to hear.
inline constexpr char kQuietWindowProperty[] = "ravikaQuietWindow";

// An application property, true while the menus have just been left for a command chosen in
// them (their end is being said): a message box the command shows waits for those words.
inline constexpr char kMenusLeftForCommandProperty[] = "ravikaMenusLeftForCommand";

// Set on a widget that echoes its own keys, so that the helper's edit echo leaves it alone.
inline constexpr char kEchoesItselfProperty[] = "ravikaEchoesItself";

}  // namespace rv
