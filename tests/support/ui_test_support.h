// Test doubles of the shell: prompts that answer without a person, and (from fake_engine.h) a
// speech engine that records what it was asked to say.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFont>
#include <QThread>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
#include "support/fake_engine.h"
#include "ui/framework/prompts.h"
#include "core/reading/dispatcher_reading_speech.h"

namespace rv::test {

bool WaitFor(const std::function<bool()>& done);

// Until the dispatcher (if any) has spoken everything it was given.
inline void WaitUntilSilent() {
  if (CSynteHandler* d = SpeechDispatcher(); d && d->IsLoaded()) {
    WaitFor([d] {
      int speaking = 0;
      d->IsSpeaking(speaking);
      return speaking == 0;
    });
  }
}

inline QApplication& TestApp() {
  static int argc = 1;
  static char name[] = "ravika-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

struct ShownBox {
  QString text;
  BoxKind kind;
};

// Prompts that answer without a person. Every box, chooser and dialog asked for is noted; the
// answers come from what the test put in the fields below, a dialog's from `onExec`.
class FakePrompts : public IPrompts {
 public:
  BoxAnswer MessageBox(QWidget*, const QString& text, const QString&, BoxKind kind, BoxIcon) override {
    boxes.push_back({text, kind});
    if (onBox) return onBox(text, kind);
    // A person answers once the box has been read out.
    WaitUntilSilent();
    if (!answers.empty()) {
      const BoxAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    if (otherwise) return *otherwise;
    return kind == BoxKind::Ok || kind == BoxKind::OkCancel ? BoxAnswer::Ok : BoxAnswer::Cancel;
  }
  QString OpenFileName(QWidget*, const QString&, const QString& startFolder, const QStringList& f, int& index) override {
    filters = f;
    askedFolder = startFolder;
    askedFilter = index;
    index = chosenFilter;
    return chosenFile;
  }
  QString ExistingFolder(QWidget*, const QString& title, const QString& start) override {
    folderTitles.push_back(title.toStdString());
    folderStarts.push_back(start.toStdString());
    if (folders.empty()) return chosenFolder;
    const std::string f = folders.front();
    folders.pop_front();
    return QString::fromStdString(f);
  }
  bool ChooseFont(QWidget*, QFont& chosen) override {
    if (!font) return false;
    chosen = *font;
    return true;
  }
  int Exec(QDialog& dialog) override {
    execs.push_back(dialog.metaObject()->className());
    if (showDialogs) dialog.show();
    const int rc = onExec ? onExec(dialog) : QDialog::Rejected;
    if (showDialogs) dialog.hide();
    return rc;
  }
  // The dialogs speak as they do in the program: through the registered dispatcher, if any.
  IReadingSpeech& Speech() override { return DispatcherReadingSpeech(); }

  // The texts of the boxes shown, in order.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const ShownBox& b : boxes) texts.push_back(b.text.toStdString());
    return texts;
  }

  // Message boxes: each one shown; the answers, in order; once they are used up `otherwise`, or
  // without it OK where the box has it and Cancel where not, each once the box has been read out.
  // `onBox`, when set, answers instead, at once.
  std::vector<ShownBox> boxes;
  std::deque<BoxAnswer> answers;
  std::optional<BoxAnswer> otherwise;
  std::function<BoxAnswer(const QString& text, BoxKind kind)> onBox;
  // The file chooser: what the last one was asked to show first (its filters, its folder and its
  // filter's number) and what the person picks.
  QStringList filters;
  QString askedFolder;
  int askedFilter = -1;
  QString chosenFile;
  // The number (from 1) of the filter in use when the person closes the dialog.
  int chosenFilter = 0;
  // The folder chooser: the title and start folder of each one; the answers in order, then
  // `chosenFolder`.
  std::vector<std::string> folderTitles;
  std::vector<std::string> folderStarts;
  std::deque<std::string> folders;
  QString chosenFolder;
  // The font chooser's answer; none: cancelled.
  std::optional<QFont> font;
  // Dialogs: the class name of each one run; each is shown while it runs (unless a test that
  // watches its own window's focus says not) and `onExec` closes it; without it, Cancel.
  std::vector<std::string> execs;
  bool showDialogs = true;
  std::function<int(QDialog&)> onExec;
};

// Waits (handling events) until `done` or 5 seconds.
inline bool WaitFor(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

inline bool WasSpoken(const std::shared_ptr<FakeEngine::Log>& log, const std::u16string& text) {
  return WaitFor([&] {
    std::lock_guard<std::mutex> g(log->lock);
    for (const auto& s : log->spoken) {
      if (s.find(text) != std::u16string::npos) return true;
    }
    return false;
  });
}

}  // namespace rv::test
