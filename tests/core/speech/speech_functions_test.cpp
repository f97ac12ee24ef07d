// The global speech functions over a dispatcher with a scripted engine: the spelling rules of
// SpeakString, the spelling command, the speed command and restoring speed and pitch per voice.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/base/text_convert.h"
#include "core/speech/char_names.h"
#include "core/speech/key_echo.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_test_support.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

using test::FakeEngine;
using test::WaitFor;

constexpr const char* kNames =
    ";; test names\n"
    "a a aa\nb b bee\nc c see\nd d dee\n"
    "% #32;prosenttia#32; prosenttimerkki\n"
    "$ #32;dollaria#32; dollarimerkki\n"
    "#x20AC; #32;euroa#32; euromerkki\n"
    ": : kaksoispiste\n"
    ":-) #32;hymiö#32; hymiö\n";

std::string WriteTempFile(const std::string& name, const std::string& content) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

class SpeechFunctionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_texts.Parsed());
    SetNameTableFile(WriteTempFile("speech_functions_names.txt", kNames));
    PutSettingText(&m_settings, setting::kSynthName, m_voice);
    CreateEngine(kSynteSapi5, 10, 30, 20);
    SetSpeechDispatcher(&m_handler);
  }
  void TearDown() override {
    SetSpeechDispatcher(nullptr);
    SetNameTableFile("");
  }
  void CreateEngine(int kind, int min, int max, int def) {
    m_handler.SetEngineFactory(kind, [this, min, max, def](ISynteEvent* events) {
      auto engine = std::make_unique<FakeEngine>(events, min, max, def);
      engine->SetAutoFinish(true);
      m_engine = engine.get();
      return engine;
    });
    ASSERT_EQ(m_handler.DoCommand(kind), S_OK);
  }
  // What the engine was last given, once the dispatcher is quiet again.
  std::vector<FakeEngine::Said> SpokenWhenIdle() {
    EXPECT_TRUE(WaitFor([this] { return !m_handler.IsSpeaking(); }));
    return m_engine->Spoken();
  }

  std::string m_voice = "Testiääni";
  test::MemorySettings m_settings;
  test::ScopedSettings m_scopedSettings{&m_settings};
  test::ScopedSpeechTexts m_texts;
  CSynteHandler m_handler;
  FakeEngine* m_engine = nullptr;
};

TEST_F(SpeechFunctionsTest, SpeakStringSpellingRules) {
  struct Case {
    std::u16string text;
    bool spell;
    std::u16string heard;  // empty: nothing is spoken
  };
  const std::vector<Case> cases = {
      {u"aaaa", true, u"4 kertaa aa"},                          // a long run of one character
      {u"€€€€€", true, u"5 kertaa euromerkki"},
      {u"$€", true, u"dollarimerkki\neuromerkki\n"},            // short symbol text: names
      {u"ww", true, u"Unicode merkki 119\nUnicode merkki 119\n"},  // w is not a spelling letter
      {u"%%", true, u" prosenttia  prosenttia "},               // % is punctuation: the text
      {u"ab", true, u"ab"},
      {u"aaa", true, u"aaa"},                                   // three is not a run
      {u"€", false, u"euromerkki"},                             // one character: its name
      {u"5 €", false, u"5  euroa "},
      {u":-) :", false, u" hymiö  :"},                           // the longest match wins
      {u"", false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    const std::size_t before = m_engine->SpokenCount();
    EXPECT_EQ(SpeakString(c.text, c.spell), c.heard.empty() ? 0 : 1);
    const auto spoken = SpokenWhenIdle();
    if (c.heard.empty()) {
      EXPECT_EQ(spoken.size(), before);
    } else {
      ASSERT_EQ(spoken.size(), before + 1);
      EXPECT_EQ(spoken.back().text, c.heard);
      EXPECT_FALSE(spoken.back().raw);
    }
  }
}

TEST_F(SpeechFunctionsTest, NothingIsSpokenWhenMutedOrWithoutEngine) {
  m_handler.SetEnabled(false);
  EXPECT_EQ(SpeakString(u"a", false), 0);
  EXPECT_EQ(SpeakCharName(u'a'), 0);
  m_handler.SetEnabled(true);
  SetSpeechDispatcher(nullptr);
  EXPECT_EQ(SpeakString(u"a", false), 0);
  EXPECT_EQ(IsSynthSpeaking(), 0);
  EXPECT_FALSE(IsSynthLoaded());
  std::int32_t range = 0;
  EXPECT_EQ(GetSpeedRange(range), 0);
  SetSpeechDispatcher(&m_handler);
  EXPECT_TRUE(IsSynthLoaded());
  EXPECT_EQ(SpokenWhenIdle().size(), 0u);
}

TEST_F(SpeechFunctionsTest, SpellTextSpellsEachWordBetweenPauses) {
  struct Case {
    const char* speakWords;  // "Spelling"/"SpeakWords", null for the default
    std::u16string text;
    std::u16string heard;
    bool raw;
  };
  const std::vector<Case> cases = {
      {nullptr, u"ab cd", u"aa\nbee\n<P5>ab<P5>see\ndee\n<P5>cd<P5>", true},
      {nullptr, u"  ab   ", u"aa\nbee\n<P5>ab<P5>", true},
      {"0", u"ab cd", u"aa\nbee\n<P5>see\ndee\n<P5>", true},
      {nullptr, u"   ", u"tyhjä", false},
      {nullptr, u"", u"tyhjä", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    if (c.speakWords) PutSetting(&m_settings, setting::kSpeakWords, std::atoi(c.speakWords));
    else RemoveSetting(&m_settings, setting::kSpeakWords);
    SpellText(c.text);
    const auto spoken = SpokenWhenIdle();
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back().text, c.heard);
    EXPECT_EQ(spoken.back().raw, c.raw);
  }
}

TEST_F(SpeechFunctionsTest, SpellTextSpeaksSlowerAndRestoresTheSpeed) {
  struct Case {
    int spellRate;  // -1: not set
    int expected;
  };
  for (const Case c : {Case{-1, 18}, Case{0, 18}, Case{50, 10}}) {
    if (c.spellRate >= 0) PutSetting(&m_settings, setting::kSpellRate, c.spellRate);
    const std::size_t before = m_engine->SpeedsSet().size();
    SpellText(u"ab");
    SpokenWhenIdle();
    const std::vector<int> speeds = m_engine->SpeedsSet();
    ASSERT_EQ(speeds.size(), before + 2);
    EXPECT_EQ(speeds[before], c.expected);
    EXPECT_EQ(speeds[before + 1], 20);
  }
}

TEST_F(SpeechFunctionsTest, SpeedCommandStoresAndAnnouncesTheNewSpeed) {
  SpeedCommand(true);
  EXPECT_EQ(GetSettingOr(&m_settings, setting::kVoiceSpeed.Named(m_voice), 0), 21);
  EXPECT_EQ(SpokenWhenIdle().back().text, u"Nopeus 21");
  SpeedCommand(false);
  SpeedCommand(false);
  EXPECT_EQ(GetSettingOr(&m_settings, setting::kVoiceSpeed.Named(m_voice), 0), 19);
  EXPECT_EQ(SpokenWhenIdle().back().text, u"Nopeus 19");
}

TEST_F(SpeechFunctionsTest, RestoreSpeedAndPitchPerVoice) {
  struct Case {
    const char* name;
    int kind, min, max, def;
    int storedSpeed;  // -1: not stored
    int storedPitch;  // -1: not stored
    int speed, pitch;
  };
  const std::vector<Case> cases = {
      {"stored values in range", kSynteSapi5, 10, 30, 20, 25, 12, 25, 12},
      {"nothing stored", kSynteSapi5, 10, 30, 20, -1, -1, 20, 20},
      {"out of range", kSynteSapi5, 10, 30, 20, 40, 5, 20, 20},
      {"24-step scale in Mikropuhe mode", kSynteMpnt, 100, 300, 220, 12, 24, 195, 300},
      {"first step", kSynteMpnt, 100, 300, 220, 1, -1, 100, 220},
      {"own scale in Mikropuhe mode", kSynteMpnt, 100, 300, 220, 250, 400, 250, 220},
      {"no conversion for SAPI4", kSynteSapi4, 100, 300, 220, 12, -1, 220, 220},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateEngine(c.kind, c.min, c.max, c.def);
    if (c.storedSpeed >= 0) PutSetting(&m_settings, setting::kVoiceSpeed.Named(m_voice), c.storedSpeed);
    else RemoveSetting(&m_settings, setting::kVoiceSpeed.Named(m_voice));
    if (c.storedPitch >= 0) PutSetting(&m_settings, setting::kVoicePitch.Named(m_voice), c.storedPitch);
    else RemoveSetting(&m_settings, setting::kVoicePitch.Named(m_voice));
    m_handler.RestoreSpeedAndPitch();
    int value = 0;
    EXPECT_EQ(m_handler.SpeedGet(value), S_OK);
    EXPECT_EQ(value, c.speed);
    EXPECT_EQ(m_handler.PitchGet(value), S_OK);
    EXPECT_EQ(value, c.pitch);
  }
}

class RecordingView : public ISpeechView {
 public:
  bool IsWindow() const override { return alive; }
  void PostTextFinished(std::intptr_t w, std::intptr_t l) override { posts.emplace_back(w, l); }
  void PumpMessages() override { ++pumps; }
  bool alive = true;
  int pumps = 0;
  std::vector<std::pair<std::intptr_t, std::intptr_t>> posts;
};

TEST_F(SpeechFunctionsTest, SendTextFinishedPostsOnlyToALiveView) {
  RecordingView view;
  SendTextFinished(&view, 1, 0);
  SendTextFinished(nullptr, 0, 0);
  view.alive = false;
  SendTextFinished(&view, 0, 0);
  EXPECT_EQ(view.posts, (std::vector<std::pair<std::intptr_t, std::intptr_t>>{{1, 0}}));
}

TEST_F(SpeechFunctionsTest, KeyboardEchoNamesCharactersAtAnnouncementPriority) {
  struct Case {
    std::function<void()> act;
    std::u16string heard;
  };
  const std::u16string text = u"ab";
  const std::vector<Case> cases = {
      {[] { EchoTypedCharacter(u'€'); }, u"euromerkki"},
      {[] { EchoTypedCharacter(u'\t'); }, u"Unicode merkki 9"},
      {[&] { EchoBackspace(text, 1); }, u"aa"},
      {[&] { EchoBackspace(text, 0); }, u"Tekstin alku."},
      {[&] { EchoDelete(text, 1); }, u"bee"},
      {[&] { EchoDelete(text, 2); }, u"lopussa."},
  };
  for (const Case& c : cases) {
    c.act();
    EXPECT_EQ(SpokenWhenIdle().back().text, c.heard);
  }
  const std::size_t before = m_engine->SpokenCount();
  EXPECT_FALSE(EchoTypedCharacter(u'\x1b'));
  EXPECT_EQ(SpokenWhenIdle().size(), before);
}

TEST(FormatLangText, FillsConversionsAndInsertsInOrder) {
  struct Case {
    const char* text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"%d kertaa %s", "4 kertaa aa"},
      {"%2 / %1", "aa / 4"},
      {"%1 ja %2", "4 ja aa"},
      {"100%% %ld", "100% 4"},
      {"%5.2f ja %s ja %s", "4 ja aa ja "},
      {"loppu %", "loppu %"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatLangText(c.text, {"4", "aa"}), c.expected) << c.text;
}

}  // namespace
}  // namespace rv
