// Test doubles for the library window: settings in memory, prompts answered from a script,
// speech recorded.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "support/publication_builder.h"
#include "core/reading/reading_fakes.h"
#include "core/settings/setting_handler.h"
#include "support/ui_test_support.h"

namespace rv::test {

class MapSettings : public ISettingHandler {
 public:
  int GetInt(std::string_view section, std::string_view key, int def) override {
    auto it = values_.find(Key(section, key));
    return it == values_.end() ? def : std::atoi(it->second.c_str());
  }
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) override {
    auto it = values_.find(Key(section, key));
    return it == values_.end() ? std::string(def) : it->second;
  }
  bool WriteInt(std::string_view section, std::string_view key, int value) override {
    values_[Key(section, key)] = std::to_string(value);
    return true;
  }
  bool WriteString(std::string_view section, std::string_view key, const std::string* value) override {
    if (value) {
      values_[Key(section, key)] = *value;
    } else {
      values_.erase(Key(section, key));
    }
    return true;
  }
  std::string GetProgramFolder() override { return ProgramFolder(); }
  std::string GetUserFolder() override { return "/tmp/"; }
  std::string GetSettingsFile() override { return "/tmp/ravika-libview-test.ini"; }

 private:
  static std::string Key(std::string_view s, std::string_view k) { return ToLowerUtf8(s) + "\n" + ToLowerUtf8(k); }
  std::map<std::string, std::string> values_;
};

// The prompts of the library tests: a box nobody scripted an answer for gets OK, and dialogs run
// without being shown (the tests watch the library window's own focus and speech).
inline FakePrompts LibraryPrompts() {
  FakePrompts prompts;
  prompts.otherwise = BoxAnswer::Ok;
  prompts.showDialogs = false;
  return prompts;
}

// The shipped Finnish module, installed for the life of the object.
class ShippedLanguage {
 public:
  ShippedLanguage() {
    auto module = std::make_shared<LangModule>();
    loaded_ = module->Load(ProgramFolder() + "RVLang.Fin");
    previous_ = SetLangModule(module);
  }
  ~ShippedLanguage() { SetLangModule(previous_); }
  bool Loaded() const { return loaded_; }

 private:
  bool loaded_ = false;
  std::shared_ptr<const LangModule> previous_;
};

}  // namespace rv::test
