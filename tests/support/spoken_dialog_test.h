// A fixture for dialog tests: a temporary per-user folder, the shipped language module, a fake
// engine whose speech is logged, and prompts answered without a person.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/base/paths.h"
#include "core/lang/lang_module.h"
#include "core/settings/setting_access.h"
#include "core/speech/speech_functions.h"
#include "core/speech/synte_handler.h"
#include "support/temp_settings.h"
#include "support/ui_test_support.h"

namespace rv::test {

class SpokenDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    LangModule* module = new LangModule;
    ASSERT_TRUE(module->Load(ProgramFolder() + kDefaultLangFileName)) << module->LastError();
    previousLang_ = SetLangModule(std::shared_ptr<const LangModule>(module));
    InstallFakeEngines(synth_, log_);
    SetSpeechDispatcher(&synth_);
    ASSERT_EQ(synth_.DoCommand(2), 0);
    ASSERT_EQ(synth_.Init2("Testiääni"), 0);
  }
  void TearDown() override {
    SetSpeechDispatcher(nullptr);
    SetLangModule(previousLang_);
  }
  int Int(const SettingKey& key) { return GetSettingOr(&settings_.handler(), key, -1); }

  TempSettings settings_;
  FakePrompts prompts_;
  std::shared_ptr<FakeEngine::Log> log_ = std::make_shared<FakeEngine::Log>();
  CSynteHandler synth_;
  std::shared_ptr<const LangModule> previousLang_;
};

}  // namespace rv::test
