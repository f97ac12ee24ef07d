/*
 * Shows the program's message boxes through the given prompts and, unless the desktop's screen
 * reader is running, speaks them. The text and its button hint are spoken before the box opens,
 * and speech is stopped once it closes. The owning window is the caller's parent, else the main
 * window, else the active window. Every box carries the title Ravika. The wrappers at the end
 * fetch language-module strings by number and pick the box kind and icon.
 */
#include "ui/framework/message_box.h"

#include <QApplication>
#include <QMainWindow>
#include <QWidget>

#include "core/lang/lang_module.h"
#include "core/shell/shell_texts.h"
#include "core/speech/speech_functions.h"
#include "ui/framework/desktop_reader.h"
#include "ui/framework/speak_qt.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/access_helper.h"

namespace rv {
namespace {

BoxButtons ButtonsOf(BoxKind kind) {
  switch (kind) {
    case BoxKind::OkCancel: return BoxButtons::OkCancel;
    case BoxKind::YesNoCancel: return BoxButtons::YesNoCancel;
    case BoxKind::YesNo: return BoxButtons::YesNo;
    case BoxKind::RetryCancel: return BoxButtons::RetryCancel;
    // Ok breaks out to the shared return, which also catches a value outside the enum.
    case BoxKind::Ok: break;
  }
  return BoxButtons::Ok;
}

// The program's main window; boxes whose caller names no window belong to it.
QWidget* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    // The first top-level QMainWindow is taken; with none the result is null and the active window
    // is used instead.
    if (qobject_cast<QMainWindow*>(w)) return w;
  }
  return nullptr;
}

}  // namespace

BoxAnswer RavikaMessageBox(IPrompts& prompts, const QString& text, BoxKind kind, BoxIcon icon, QWidget* parent) {
  // Beside the desktop's screen reader the box is its to read.
  const bool speak = !DesktopReaderSpeaks();
  if (speak) {
    // The button set is derived from the box kind so the spoken hint matches the buttons shown.
    const std::string spoken = SpokenBoxText(text.toStdString(), ButtonsOf(kind), LangString(kStrEnterAcknowledges));
    // A box shown by a command chosen in a menu waits for the menus' end instead of cutting it.
    const bool afterMenus = qApp->property(kMenusLeftForCommandProperty).toBool();
    if (!afterMenus) StopSpeech(1);
    // After a menu command the priority is passed negated.
    SpeakAt(prompts.Speech(), QString::fromStdString(spoken), afterMenus ? -kPriorityNotice : kPriorityNotice);
  }
  QWidget* owner = parent ? parent : MainWindow();
  if (!owner) owner = QApplication::activeWindow();
  const BoxAnswer answer = prompts.MessageBox(owner, text, QStringLiteral("Ravika"), kind, icon);
  // Stopping again after the box closes cuts off whatever of its text is still being spoken.
  if (speak) StopSpeech(1);
  return answer;
}

void ShowInfo(IPrompts& prompts, int stringId) {
  ShowInfoText(prompts, QString::fromStdString(LangString(stringId)));
}
void ShowError(IPrompts& prompts, int stringId) {
  ShowErrorText(prompts, QString::fromStdString(LangString(stringId)));
}

BoxAnswer AskYesNoCancel(IPrompts& prompts, int stringId) {
  return RavikaMessageBox(prompts, QString::fromStdString(LangString(stringId)), BoxKind::YesNoCancel,
                          BoxIcon::Question);
}

void ShowInfoText(IPrompts& prompts, const QString& text) {
  RavikaMessageBox(prompts, text, BoxKind::Ok, BoxIcon::Information);
}
void ShowErrorText(IPrompts& prompts, const QString& text) {
  RavikaMessageBox(prompts, text, BoxKind::Ok, BoxIcon::Error);
}

}  // namespace rv
