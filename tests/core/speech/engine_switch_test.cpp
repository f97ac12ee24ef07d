// Engine changes over the real dispatcher with scripted engines: a change that fails goes back
// to the engine in use with its settings, then to espeak-ng; AutoLoad stays; the failure is
// told once speech is back.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_keys.h"
#include "core/speech/engine_switch.h"
#include "core/speech/engine_texts.h"
#include "core/speech/speech_test_support.h"

namespace rv {
namespace {

// Yes means the engine is made and Init2 succeeds. NotMade means the factory returns nothing.
// NotOpened means the engine is made but Init2 returns E_FAIL.
enum class Opens { Yes, NotMade, NotOpened };

// These four settings are compared before and after a change, to show that a failed change leaves
// the chosen engine recorded.
const SettingKey* const kEngineKeys[] = {&setting::kSynthType, &setting::kSynthName, &setting::kSapiSynth,
                                         &setting::kSapiSynthName};

// The fixture is itself the switch's host, so beeps, failure reports and spoken texts land in its
// own members.
class EngineSwitchTest : public ::testing::Test, public IEngineSwitchHost {
 protected:
  // Records what it is asked to speak, so that speech from every engine made is seen.
  class RecordingEngine : public test::FakeEngine {
   public:
    RecordingEngine(ISynteEvent* events, EngineSwitchTest& test, bool opens)
        : FakeEngine(events), test_(test), opens_(opens) {
      // Auto-finish keeps every utterance from blocking the queue, so announcements from
      // successive engines all get spoken.
      SetAutoFinish(true);
    }
    HRESULT Init2(const std::string& name) override {
      // The base still records the name, so GetName reports the voice even when opening fails.
      FakeEngine::Init2(name);
      return opens_ ? S_OK : E_FAIL;
    }
    HRESULT SpeakText(const std::u16string& text, bool raw) override {
      {
        // SpeakText runs on the dispatcher's worker, so spoken_ is written under the same lock
        // WasSpoken reads it with.
        std::lock_guard<std::mutex> g(test_.spokenLock_);
        test_.spoken_.push_back(text);
      }
      return FakeEngine::SpeakText(text, raw);
    }

   private:
    EngineSwitchTest& test_;
    bool opens_;
  };

  void SetUp() override {
    auto module = std::make_shared<LangModule>();
    ASSERT_TRUE(module->Parse("FileVersion \"1.0.0.1\"\n[strings]\n60070 \"Ei käynnisty.\"\n"
                              "60122 \"Tervetuloa.\"\n60149 \"Mikropuhe käytössä.\"\n60151 \"Puhe käytössä.\"\n"
                              "60350 \"Tuntematon.\"\n",
                              "engine-switch-test"));
    previousLang_ = SetLangModule(module);
    // The factory reads opens_ each time it builds an engine. A test can therefore change how the
    // next engine opens after SetUp.
    for (int kind = 0; kind < static_cast<int>(opens_.size()); ++kind) {
      // The Mikropuhe library, which kind 0 falls back to, is never there.
      opens_[kind] = kind == kSynteMikropuheLibrary ? Opens::NotMade : Opens::Yes;
      synth_.SetEngineFactory(kind, [this, kind](ISynteEvent* events) -> std::unique_ptr<CSynte> {
        const Opens opens = opens_[kind];
        if (opens == Opens::NotMade) return nullptr;
        return std::make_unique<RecordingEngine>(events, *this, opens == Opens::Yes);
      });
    }
    // AutoLoad is set to 1 here, and every test checks it is still 1 after any change or failure.
    PutSetting(&settings_, setting::kAutoLoad, 1);
  }
  void TearDown() override { SetLangModule(previousLang_); }

  void Beep() override { ++beeps_; }
  void EngineSpeaks() override { ++engineSpeaks_; }
  void ShowFailure(const std::string& text) override {
    failures_.push_back(text);
    // Told through the engine it names: the engine is back by now.
    kindWhenTold_ = synth_.IsLoaded() ? synth_.EngineKind() : -1;
    busyWhenTold_ = synth_.IsBusy();
  }

  bool WasSpoken(int id) {
    // The text is matched as the language module renders it, so the check passes whichever engine
    // spoke it.
    const std::u16string text = Utf8ToUtf16(LangString(id));
    return test::WaitFor([&] {
      std::lock_guard<std::mutex> g(spokenLock_);
      for (const auto& s : spoken_) {
        if (s == text) return true;
      }
      return false;
    });
  }
  std::vector<std::string> EngineSettings() {
    std::vector<std::string> values;
    for (const SettingKey* key : kEngineKeys) values.push_back(GetSettingText(&settings_, *key));
    return values;
  }

  test::MemorySettings settings_;
  test::ScopedSettings scopedSettings_{&settings_};
  std::shared_ptr<const LangModule> previousLang_;
  // Atomic elements, because the factories read them while the test writes them.
  std::array<std::atomic<Opens>, 4> opens_;
  // Before the dispatcher, whose engines record here until it is gone.
  std::mutex spokenLock_;
  std::vector<std::u16string> spoken_;
  // Declared after spoken_ and its lock, and before engines_, which is built from it.
  CSynteHandler synth_;
  CEngineSwitch engines_{synth_, *this};
  int beeps_ = 0;
  int engineSpeaks_ = 0;
  std::vector<std::string> failures_;
  // -2 differs from the -1 used for "no engine", so a missing report can be told apart from a
  // report made with no engine loaded.
  int kindWhenTold_ = -2;
  bool busyWhenTold_ = true;
};

std::string FailureText(int id, bool fellBack) {
  std::string text = LangString(id);
  // The espeak-ng line is added only when speech ended up on espeak-ng instead of the previous
  // engine.
  if (fellBack) text += std::string("\n") + kSpeechGoesOnWithEspeakText;
  return text;
}

TEST_F(EngineSwitchTest, FailedChangeGoesBackThenToEspeakAndKeepsAutoLoad) {
  struct Case {
    const char* name;
    int inUse;  // the engine open before the change; -1 none
    std::vector<std::pair<int, Opens>> then;  // how the engines open after that
    std::function<void(CEngineSwitch&)> change;
    int kindAfter;  // -1: no engine
    std::string failure;  // empty: none
  };
  const Case cases[] = {
      {"change ok", kSynteSapi5, {}, [](CEngineSwitch& e) { e.SpeakWithMikropuhe(); }, kSynteMpnt, ""},
      {"engine not made, previous back", kSynteSapi5, {{kSynteMpnt, Opens::NotMade}},
       [](CEngineSwitch& e) { e.SpeakWithMikropuhe(); }, kSynteSapi5, FailureText(kStrSynthStartFailed, false)},
      {"engine not opened, previous back", kSynteSapi5, {{kSynteSapi4, Opens::NotOpened}},
       [](CEngineSwitch& e) { e.InitSynth(kSynteSapi4, true, "Palvelu"); }, kSynteSapi5,
       FailureText(kStrSynthStartFailed, false)},
      {"chosen voice not opened, previous back", kSynteSapi5, {{kSynteSapi4, Opens::NotOpened}},
       [](CEngineSwitch& e) {
         e.VoiceChosen(kSynteSapi4, "Palvelu");
         e.SpeakWithSapi();
       },
       kSynteSapi5, FailureText(kStrSynthStartFailed, false)},
      {"unknown kind, previous back", kSynteSapi5, {}, [](CEngineSwitch& e) { e.InitSynth(7, true, ""); },
       kSynteSapi5, FailureText(kStrUnknownSynth, false)},
      {"previous fails too, espeak-ng", kSynteSapi4, {{kSynteMpnt, Opens::NotMade}, {kSynteSapi4, Opens::NotOpened}},
       [](CEngineSwitch& e) { e.SpeakWithMikropuhe(); }, kSynteSapi5, FailureText(kStrSynthStartFailed, true)},
      {"none before, espeak-ng", -1, {{kSynteSapi4, Opens::NotOpened}},
       [](CEngineSwitch& e) { e.InitSynth(kSynteSapi4, false, ""); }, kSynteSapi5,
       FailureText(kStrSynthStartFailed, true)},
      {"every engine fails", kSynteSapi4,
       {{kSynteMpnt, Opens::NotMade}, {kSynteSapi4, Opens::NotOpened}, {kSynteSapi5, Opens::NotOpened}},
       [](CEngineSwitch& e) { e.SpeakWithMikropuhe(); }, -1, FailureText(kStrSynthStartFailed, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Kinds below the library kind are reset to open. The library kind stays NotMade from SetUp.
    for (int kind = 0; kind < kSynteMikropuheLibrary; ++kind) opens_[kind] = Opens::Yes;
    for (const SettingKey* key : kEngineKeys) RemoveSetting(&settings_, *key);
    // Each case starts unloaded, so an engine left by the previous case cannot satisfy the next.
    engines_.UnloadSynth();
    // Sapi4 is opened with a named voice, so a return to it can be checked against that voice.
    if (c.inUse >= 0) ASSERT_TRUE(engines_.InitSynth(c.inUse, true, c.inUse == kSynteSapi4 ? "Käytössä" : ""));
    for (const auto& [kind, opens] : c.then) opens_[kind] = opens;
    const std::vector<std::string> before = EngineSettings();
    failures_.clear();
    beeps_ = 0;

    c.change(engines_);

    EXPECT_EQ(synth_.IsLoaded() ? synth_.EngineKind() : -1, c.kindAfter);
    EXPECT_FALSE(synth_.IsBusy());
    EXPECT_EQ(GetSettingOr(&settings_, setting::kAutoLoad, 0), 1);
    if (c.failure.empty()) {
      EXPECT_TRUE(failures_.empty());
      // On success, the Mikropuhe announcement is spoken and nothing is reported as a failure.
      EXPECT_TRUE(WasSpoken(kStrMikropuheOn));
      continue;
    }
    ASSERT_EQ(failures_.size(), 1u);
    EXPECT_EQ(failures_[0], c.failure);
    // The kind at the moment of the report must match the final kind, so the failure is told
    // through the engine that speaks afterwards.
    EXPECT_EQ(kindWhenTold_, c.kindAfter);
    EXPECT_FALSE(busyWhenTold_);
    // The settings name the engine chosen before, whichever engine speaks now.
    EXPECT_EQ(EngineSettings(), before);
    // When Sapi4 failed and espeak-ng took over, espeak-ng opens the shipped voice, not Sapi4's
    // voice.
    if (c.inUse == kSynteSapi4 && c.kindAfter == kSynteSapi5) {
      std::string voice;
      ASSERT_GE(synth_.GetName(voice), 0);
      EXPECT_EQ(voice, kShippedVoice);
    }
  }
}

TEST_F(EngineSwitchTest, ReturningEngineOpensTheVoiceItHad) {
  ASSERT_TRUE(engines_.InitSynth(kSynteSapi4, true, "Käytössä"));
  opens_[kSynteMpnt] = Opens::NotMade;
  // Mikropuhe cannot be made, so Sapi4 is reopened, and it must come back with "Käytössä", not a
  // default voice.
  engines_.SpeakWithMikropuhe();
  EXPECT_EQ(synth_.EngineKind(), kSynteSapi4);
  std::string voice;
  ASSERT_GE(synth_.GetName(voice), 0);
  EXPECT_EQ(voice, "Käytössä");
}

// An engine given up while in use: espeak-ng speaks on, the settings keep the chosen engine.
TEST_F(EngineSwitchTest, EngineGivenUpInUseIsReplacedByEspeak) {
  // After Release the engine is gone. EngineGivenUp then loads espeak-ng, beeps once and reports
  // the failure with the espeak-ng line.
  ASSERT_TRUE(engines_.InitSynth(kSynteSapi4, true, "Käytössä"));
  const std::vector<std::string> chosen = EngineSettings();
  synth_.Release();
  engines_.EngineGivenUp();
  EXPECT_EQ(synth_.EngineKind(), kSynteSapi5);
  EXPECT_EQ(beeps_, 1);
  ASSERT_EQ(failures_.size(), 1u);
  EXPECT_EQ(failures_[0], FailureText(kStrSynthStartFailed, true));
  EXPECT_EQ(EngineSettings(), chosen);
  EXPECT_EQ(GetSettingOr(&settings_, setting::kAutoLoad, 0), 1);
  // An engine still held was not given up: nothing happens.
  engines_.EngineGivenUp();
  EXPECT_EQ(failures_.size(), 1u);
}

// The speech menu's voice item names the stored voice, in Finnish and without the spaces around
// it, for the speech service and espeak-ng; the other engines keep the menu's own text.
TEST(SpeakWithVoiceMenuText, NamesTheStoredVoiceForTheServiceAndEspeakOnly) {
  // Only id 60271 is defined, and its %s receives the voice name.
  auto module = std::make_shared<LangModule>();
  ASSERT_TRUE(module->Parse("FileVersion \"1.0.0.1\"\n[strings]\n60271 \"&Puhu äänellä %s\"\n", "menu-text-test"));
  const std::shared_ptr<const LangModule> previous = SetLangModule(module);
  test::MemorySettings settings;
  test::ScopedSettings scoped(&settings);
  struct Case {
    const char* type;
    const char* voice;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"SAPI5", " Finnish\t", "&Puhu äänellä suomi"},
      {"SAPI4", "Testiääni", "&Puhu äänellä Testiääni"},
      {"MPNT", "Finnish", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    PutSettingText(&settings, setting::kSynthType, c.type);
    PutSettingText(&settings, setting::kSapiSynthName, c.voice);
    EXPECT_EQ(SpeakWithVoiceMenuText(), c.text);
  }
  // Restores the previous language module so that later tests see their own strings.
  SetLangModule(previous);
}

}  // namespace
}  // namespace rv
