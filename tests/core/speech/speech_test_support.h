// Test doubles for the speech tests: an in-memory settings store, a scripted engine whose
// utterances start and end when the test says so, and a language module with the texts the
// speech functions use.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/lang/lang_module.h"
#include "core/base/text_case.h"
#include "core/settings/setting_handler.h"
#include "core/speech/synte.h"

namespace rv::test {

// Polls `done` until it holds or five seconds have passed.
inline bool WaitFor(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

class MemorySettings : public ISettingHandler {
 public:
  explicit MemorySettings(std::string programFolder = "/nonexistent/") : m_folder(std::move(programFolder)) {}
  int GetInt(std::string_view section, std::string_view key, int def) override {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_values.find(Key(section, key));
    return it == m_values.end() ? def : std::atoi(it->second.c_str());
  }
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) override {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_values.find(Key(section, key));
    return it == m_values.end() ? std::string(def) : it->second;
  }
  bool WriteInt(std::string_view section, std::string_view key, int value) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_values[Key(section, key)] = std::to_string(value);
    return true;
  }
  bool WriteString(std::string_view section, std::string_view key, const std::string* value) override {
    std::lock_guard<std::mutex> g(m_lock);
    if (value) m_values[Key(section, key)] = *value;
    else m_values.erase(Key(section, key));
    return true;
  }
  std::string GetProgramFolder() override { return m_folder; }
  std::string GetUserFolder() override { return "/tmp/"; }
  std::string GetSettingsFile() override { return "/tmp/ravika-test.ini"; }

 private:
  static std::string Key(std::string_view s, std::string_view k) {
    return ToLowerUtf8(s) + "\n" + ToLowerUtf8(k);
  }
  std::mutex m_lock;
  std::map<std::string, std::string> m_values;
  std::string m_folder;
};

// Installs `settings` for the life of the object.
class ScopedSettings {
 public:
  explicit ScopedSettings(ISettingHandler* s) : m_previous(SetSettings(s)) {}
  ~ScopedSettings() { SetSettings(m_previous); }

 private:
  ISettingHandler* m_previous;
};

// A language module with the speech texts, installed for the life of the object.
class ScopedSpeechTexts {
 public:
  ScopedSpeechTexts() {
    auto module = std::make_shared<LangModule>();
    m_parsed = module->Parse("FileVersion \"1.0.0.1\"\n[strings]\n60086 \"tyhjä\"\n60103 \"Tekstin alku.\"\n60147 \"Nopeus %d\"\n"
                  "60348 \"%d kertaa %s\"\n",
                  "speech-test");
    m_previous = SetLangModule(module);
  }
  ~ScopedSpeechTexts() { SetLangModule(m_previous); }
  bool Parsed() const { return m_parsed; }

 private:
  bool m_parsed = false;
  std::shared_ptr<const LangModule> m_previous;
};

// An engine that records what it is asked and reports starts and ends when the test calls
// Begin/Finish (or at once, with autoFinish). Like a real engine, a stopped utterance still
// reports its end.
class FakeEngine : public CSynteEngine {
 public:
  struct Said {
    std::u16string text;
    bool raw;
    int speed;  // the engine's speed when it was handed the text
  };

  FakeEngine(ISynteEvent* events, int min = 10, int max = 30, int def = 20)
      : CSynteEngine({min, def, max}, {min, def, max}), m_events(events) {}

  // --- test side ---
  std::vector<Said> Spoken() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_said;
  }
  std::vector<std::u16string> SpokenTexts() {
    std::vector<std::u16string> out;
    for (const Said& s : Spoken()) out.push_back(s.text);
    return out;
  }
  std::size_t SpokenCount() { return Spoken().size(); }
  int Stops() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_stops;
  }
  std::vector<int> SpeedsSet() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_speedsSet;
  }
  // Reports the start of the utterance in progress.
  void Begin() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_begun = true;
    }
    m_events->OnSpeechEvent(false);
  }
  // Reports the end of the utterance in progress.
  void Finish() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_active = false;
      m_begun = false;
    }
    m_events->OnSpeechEvent(true);
  }
  // Start and end every utterance at once.
  void SetAutoFinish(bool on) {
    std::lock_guard<std::mutex> g(m_lock);
    m_autoFinish = on;
  }
  void SetRefuse(bool on) {
    std::lock_guard<std::mutex> g(m_lock);
    m_refuse = on;
  }
  // Makes the next Inc() wait until Unhold(), keeping the dispatcher's worker busy.
  void Hold() {
    std::lock_guard<std::mutex> g(m_lock);
    m_hold = true;
    m_holding = false;
  }
  bool Holding() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_holding;
  }
  void Unhold() {
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_hold = false;
    }
    m_cv.notify_all();
  }

  // --- CSynte ---
  HRESULT Init() override { return S_OK; }
  HRESULT Init2(const std::string& name) override {
    m_name = name;
    return S_OK;
  }
  HRESULT GetName(std::string& name) override {
    name = m_name;
    return S_OK;
  }
  void Stop(int) override {
    bool active, begun;
    {
      std::lock_guard<std::mutex> g(m_lock);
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
    std::lock_guard<std::mutex> g(m_lock);
    speaking = m_active ? 1 : 0;
    return S_OK;
  }
  HRESULT SpeedSet(int speed) override {
    std::lock_guard<std::mutex> g(m_lock);
    m_nSpeed = speed;
    m_speedsSet.push_back(speed);
    return S_OK;
  }
  HRESULT SpeedGet(int& speed) override {
    speed = m_nSpeed;
    return S_OK;
  }
  HRESULT PitchSet(int pitch) override {
    m_nPitch = pitch;
    return S_OK;
  }
  HRESULT Release() override { return S_OK; }
  void Inc() override {
    std::unique_lock<std::mutex> g(m_lock);
    if (m_hold) {
      m_holding = true;
      m_cv.wait(g, [this] { return !m_hold; });
      return;
    }
    if (m_nSpeed < m_speedScale.max) ++m_nSpeed;
  }
  void Dec() override {
    std::lock_guard<std::mutex> g(m_lock);
    if (m_nSpeed > m_speedScale.min) --m_nSpeed;
  }
  void GetPauseTag(std::u16string& tag, int ms) override {
    tag = u"<P" + std::u16string(1, static_cast<char16_t>(u'0' + ms / 100)) + u">";
  }
  void GetSpeedTag(std::u16string& tag, int) override { tag.clear(); }
  HRESULT SpeakText(const std::u16string& text, bool raw) override {
    bool autoFinish;
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_refuse) return E_FAIL;
      m_said.push_back({text, raw, m_nSpeed});
      m_active = true;
      m_begun = false;
      autoFinish = m_autoFinish;
    }
    if (autoFinish) {
      Begin();
      Finish();
    }
    return S_OK;
  }

 private:
  ISynteEvent* m_events;
  std::mutex m_lock;
  std::condition_variable m_cv;
  std::vector<Said> m_said;
  std::vector<int> m_speedsSet;
  std::string m_name;
  int m_stops = 0;
  bool m_active = false;
  bool m_begun = false;
  bool m_autoFinish = false;
  bool m_refuse = false;
  bool m_hold = false;
  bool m_holding = false;
};

}  // namespace rv::test
