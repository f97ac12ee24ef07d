// The speech engine of the tests: it records what it is asked to say and reports the start and
// end of each utterance without making a sound. Core tests drive it by hand (Begin/Finish);
// window tests let every engine a handler makes report at once and read the shared record.
//   auto log = std::make_shared<rv::test::FakeEngine::Log>();
//   rv::test::InstallFakeEngines(handler, log);      // every kind speaks into `log`
//   auto engine = std::make_unique<rv::test::FakeEngine>(events);  // the test says when it ends
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/speech/synte.h"
#include "core/speech/synte_handler.h"

namespace rv::test {

class FakeEngine : public CSynteEngine {
 public:
  struct Said {
    std::u16string text;
    bool raw;
    int speed;  // the engine's speed when it was handed the text
  };
  // The record and the script, shared by every engine made over it (one engine after another
  // when the program switches voices); its lock guards the engines' own state too.
  struct Log {
    std::mutex lock;
    std::vector<std::u16string> spoken;  // the texts of `said`, for quick matching
    std::vector<Said> said;
    std::vector<int> speeds;  // every speed set, in order
    bool failInit = false;    // opening the engine fails
    bool refuse = false;      // handing it a text fails
    // Each utterance starts and ends as soon as it is handed over, as a fast engine's would.
    bool autoFinish = true;
    // Pauses are marked "<Pn>" (n tenths of a second) instead of nothing.
    bool pauseTags = false;
  };

  // Over a shared record, as its script says (a new Log: every utterance ends at once, pauses
  // are not marked).
  FakeEngine(ISynteEvent* events, std::shared_ptr<Log> log, SynteScale scale = {10, 20, 30})
      : CSynteEngine(scale, scale), m_events(events), m_log(std::move(log)) {}
  // An engine of its own: the test starts and ends each utterance; pauses are marked.
  explicit FakeEngine(ISynteEvent* events, int min = 10, int max = 30, int def = 20)
      : FakeEngine(events, HandDriven(), {min, def, max}) {}

  // --- test side ---
  std::vector<Said> Spoken() {
    std::lock_guard<std::mutex> g(m_log->lock);
    return m_log->said;
  }
  std::vector<std::u16string> SpokenTexts() {
    std::lock_guard<std::mutex> g(m_log->lock);
    return m_log->spoken;
  }
  std::size_t SpokenCount() { return Spoken().size(); }
  int Stops() {
    std::lock_guard<std::mutex> g(m_log->lock);
    return m_stops;
  }
  std::vector<int> SpeedsSet() {
    std::lock_guard<std::mutex> g(m_log->lock);
    return m_log->speeds;
  }
  // Reports the start of the utterance in progress.
  void Begin() {
    {
      std::lock_guard<std::mutex> g(m_log->lock);
      m_begun = true;
    }
    m_events->OnSpeechEvent(false);
  }
  // Reports the end of the utterance in progress.
  void Finish() {
    {
      std::lock_guard<std::mutex> g(m_log->lock);
      m_active = false;
      m_begun = false;
    }
    m_events->OnSpeechEvent(true);
  }
  void SetAutoFinish(bool on) {
    std::lock_guard<std::mutex> g(m_log->lock);
    m_log->autoFinish = on;
  }
  void SetRefuse(bool on) {
    std::lock_guard<std::mutex> g(m_log->lock);
    m_log->refuse = on;
  }
  // Makes the next Inc() wait until Unhold(), keeping the dispatcher's worker busy.
  void Hold() {
    std::lock_guard<std::mutex> g(m_log->lock);
    m_hold = true;
    m_holding = false;
  }
  bool Holding() {
    std::lock_guard<std::mutex> g(m_log->lock);
    return m_holding;
  }
  void Unhold() {
    {
      std::lock_guard<std::mutex> g(m_log->lock);
      m_hold = false;
    }
    m_cv.notify_all();
  }

  // --- CSynte ---
  HRESULT Init() override { return Init2(std::string()); }
  HRESULT Init2(const std::string& name) override {
    std::lock_guard<std::mutex> g(m_log->lock);
    m_name = name.empty() ? "Testiääni" : name;
    return m_log->failInit ? E_FAIL : S_OK;
  }
  HRESULT GetName(std::string& name) override {
    name = m_name;
    return S_OK;
  }
  // Like a real engine, a stopped utterance still reports its end.
  void Stop(int) override {
    bool active, begun;
    {
      std::lock_guard<std::mutex> g(m_log->lock);
      ++m_stops;
      active = m_active;
      begun = m_begun;
    }
    if (active) {
      if (!begun) Begin();
      Finish();
    }
  }
  using CSynte::IsSpeaking;
  HRESULT IsSpeaking(int& speaking) override {
    std::lock_guard<std::mutex> g(m_log->lock);
    speaking = m_active ? 1 : 0;
    return S_OK;
  }
  HRESULT SpeedSet(int speed) override {
    if (speed != m_speedScale.Clamp(speed)) return E_INVALIDARG;
    std::lock_guard<std::mutex> g(m_log->lock);
    m_nSpeed = speed;
    m_log->speeds.push_back(speed);
    return S_OK;
  }
  HRESULT SpeedGet(int& speed) override {
    std::lock_guard<std::mutex> g(m_log->lock);
    speed = m_nSpeed;
    return S_OK;
  }
  HRESULT PitchSet(int pitch) override {
    if (pitch != m_pitchScale.Clamp(pitch)) return E_INVALIDARG;
    std::lock_guard<std::mutex> g(m_log->lock);
    m_nPitch = pitch;
    return S_OK;
  }
  HRESULT Release() override { return S_OK; }
  void Inc() override {
    std::unique_lock<std::mutex> g(m_log->lock);
    if (m_hold) {
      m_holding = true;
      m_cv.wait(g, [this] { return !m_hold; });
      return;
    }
    if (m_nSpeed < m_speedScale.max) ++m_nSpeed;
  }
  void Dec() override {
    std::lock_guard<std::mutex> g(m_log->lock);
    if (m_nSpeed > m_speedScale.min) --m_nSpeed;
  }
  void GetPauseTag(std::u16string& tag, int ms) override {
    std::lock_guard<std::mutex> g(m_log->lock);
    if (m_log->pauseTags) {
      tag = u"<P" + std::u16string(1, static_cast<char16_t>(u'0' + ms / 100)) + u">";
    } else {
      tag.clear();
    }
  }
  void GetSpeedTag(std::u16string& tag, int) override { tag.clear(); }
  HRESULT SpeakText(const std::u16string& text, bool raw) override {
    bool autoFinish;
    {
      std::lock_guard<std::mutex> g(m_log->lock);
      if (m_log->refuse) return E_FAIL;
      m_log->said.push_back({text, raw, m_nSpeed});
      m_log->spoken.push_back(text);
      m_active = true;
      m_begun = false;
      autoFinish = m_log->autoFinish;
    }
    if (autoFinish) {
      Begin();
      Finish();
    }
    return S_OK;
  }

 private:
  static std::shared_ptr<Log> HandDriven() {
    auto log = std::make_shared<Log>();
    log->autoFinish = false;
    log->pauseTags = true;
    return log;
  }

  ISynteEvent* m_events;
  std::shared_ptr<Log> m_log;
  std::condition_variable m_cv;
  std::string m_name;
  int m_stops = 0;
  bool m_active = false;
  bool m_begun = false;
  bool m_hold = false;
  bool m_holding = false;
};

// Every engine kind of `handler` becomes a fake engine speaking into `log`.
inline void InstallFakeEngines(CSynteHandler& handler, const std::shared_ptr<FakeEngine::Log>& log) {
  for (int kind : {kSynteMpnt, kSynteSapi4, kSynteSapi5}) {
    handler.SetEngineFactory(kind, [log](ISynteEvent* events) { return std::make_unique<FakeEngine>(events, log); });
  }
}

}  // namespace rv::test
