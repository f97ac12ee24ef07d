// Test doubles for the speech tests: an in-memory settings store, the fake engine (whose
// utterances start and end when the test says so), and a language module with the texts the
// speech functions use.
#pragma once

#include <chrono>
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
#include "support/fake_engine.h"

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

}  // namespace rv::test
