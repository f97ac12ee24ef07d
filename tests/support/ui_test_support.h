// Test doubles of the shell: prompts that answer without a person, and (from fake_engine.h) a
// speech engine that records what it was asked to say.
#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
#include "support/fake_engine.h"
#include "ui/framework/prompts.h"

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

class FakePrompts : public IPrompts {
 public:
  BoxAnswer MessageBox(QWidget*, const QString& text, const QString&, BoxKind kind, BoxIcon) override {
    boxes.push_back({text, kind});
    // A person answers once the box has been read out.
    WaitUntilSilent();
    if (!answers.empty()) {
      const BoxAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return kind == BoxKind::Ok || kind == BoxKind::OkCancel ? BoxAnswer::Ok : BoxAnswer::Cancel;
  }
  QString OpenFileName(QWidget*, const QString&, const QString& startFolder, const QStringList& f, int& index) override {
    filters = f;
    askedFolder = startFolder;
    askedFilter = index;
    index = chosenFilter;
    return chosenFile;
  }
  QString ExistingFolder(QWidget*, const QString&, const QString&) override { return chosenFolder; }
  bool ChooseFont(QWidget*, QFont&) override { return false; }
  int Exec(QDialog& dialog) override {
    dialog.show();
    const int rc = onExec ? onExec(dialog) : QDialog::Rejected;
    dialog.hide();
    return rc;
  }

  std::vector<ShownBox> boxes;
  std::deque<BoxAnswer> answers;
  QStringList filters;
  // What the last file dialog was asked to show first: its folder and its filter's number.
  QString askedFolder;
  int askedFilter = -1;
  QString chosenFile;
  // The number (from 1) of the filter in use when the person closes the dialog.
  int chosenFilter = 0;
  QString chosenFolder;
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
