// Test doubles of the shell: prompts that answer without a person, and a speech engine that
// records what it was asked to say.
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

#include "core/speech/synte.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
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
  // The dialogs speak as they do in the program: through the registered dispatcher, if any.
  IReadingSpeech& Speech() override { return DispatcherReadingSpeech(); }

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

// Records every utterance; reports start and end at once, as a fast engine would.
class FakeEngine : public CSynteEngine {
 public:
  struct Log {
    std::mutex lock;
    std::vector<std::u16string> spoken;
    std::vector<int> speeds;
    bool failInit = false;
  };
  FakeEngine(ISynteEvent* events, std::shared_ptr<Log> log)
      : CSynteEngine({10, 20, 30}, {10, 20, 30}), events_(events), log_(std::move(log)) {}
  HRESULT Init() override { return Init2(std::string()); }
  HRESULT Init2(const std::string& name) override {
    std::lock_guard<std::mutex> g(log_->lock);
    name_ = name.empty() ? "Testiääni" : name;
    return log_->failInit ? E_FAIL : S_OK;
  }
  HRESULT GetName(std::string& name) override { name = name_; return S_OK; }
  void Stop(int) override {}
  HRESULT IsSpeaking(int& speaking) override { speaking = 0; return S_OK; }
  HRESULT SpeedSet(int speed) override {
    if (speed != m_speedScale.Clamp(speed)) return E_INVALIDARG;
    m_nSpeed = speed;
    std::lock_guard<std::mutex> g(log_->lock);
    log_->speeds.push_back(speed);
    return S_OK;
  }
  HRESULT SpeedGet(int& speed) override { speed = m_nSpeed; return S_OK; }
  HRESULT PitchSet(int pitch) override {
    if (pitch != m_pitchScale.Clamp(pitch)) return E_INVALIDARG;
    m_nPitch = pitch;
    return S_OK;
  }
  HRESULT Release() override { return S_OK; }
  void Inc() override { if (m_nSpeed < m_speedScale.max) ++m_nSpeed; }
  void Dec() override { if (m_nSpeed > m_speedScale.min) --m_nSpeed; }
  void GetPauseTag(std::u16string& tag, int) override { tag.clear(); }
  void GetSpeedTag(std::u16string& tag, int) override { tag.clear(); }
  HRESULT SpeakText(const std::u16string& text, bool) override {
    {
      std::lock_guard<std::mutex> g(log_->lock);
      log_->spoken.push_back(text);
    }
    events_->OnSpeechEvent(false);
    events_->OnSpeechEvent(true);
    return S_OK;
  }

 private:
  ISynteEvent* events_;
  std::shared_ptr<Log> log_;
  std::string name_;
};

inline void InstallFakeEngines(CSynteHandler& handler, const std::shared_ptr<FakeEngine::Log>& log) {
  for (int kind = 0; kind <= 2; ++kind) {
    handler.SetEngineFactory(kind, [log](ISynteEvent* events) { return std::make_unique<FakeEngine>(events, log); });
  }
}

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
