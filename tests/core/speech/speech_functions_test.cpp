// The global speech functions over a dispatcher with a scripted engine: the spelling rules of
// SpeakString, the spelling command, the speed command and restoring speed and pitch per voice.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/base/text_convert.h"
#include "core/speech/char_names.h"
#include "core/speech/key_echo.h"
#include "core/speech/sapi_synte.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_test_support.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

using test::FakeEngine;
using test::WaitFor;

// Each line holds a character, what is said for it inside text, and its spelled name. #32; stands
// for a space, as the expected " prosenttia  prosenttia " shows, and the longest key wins, so
// ":-)" beats ":".
constexpr const char* kNames =
    ";; test names\n"
    "a a aa\nb b bee\nc c see\nd d dee\n"
    "% #32;prosenttia#32; prosenttimerkki\n"
    "$ #32;dollaria#32; dollarimerkki\n"
    "#x20AC; #32;euroa#32; euromerkki\n"
    ": : kaksoispiste\n"
    ":-) #32;hymiö#32; hymiö\n"
    "& #32;et#32; et&merkki\n";

// The temporary stream is closed at the end of the statement, so the file is complete before its
// path is used.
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
    // The voice name is stored as the synth name, so per-voice keys such as
    // kVoiceSpeed.Named(m_voice) apply to it.
    PutSettingText(&m_settings, setting::kSynthName, m_voice);
    CreateEngine(kSynteSapi5, 10, 30, 20);
    // The global speech functions reach m_handler from here on. TearDown clears this before the
    // member handler is destroyed.
    SetSpeechDispatcher(&m_handler);
  }
  void TearDown() override {
    SetSpeechDispatcher(nullptr);
    SetNameTableFile("");
  }
  void CreateEngine(int kind, int min, int max, int def) {
    // Each created fake replaces m_engine, so after CreateEngine the pointer and its record of
    // spoken text belong to the new engine. With auto-finish on, each utterance ends by itself.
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
    // A timeout is recorded, but whatever was spoken is still returned.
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
  // A run of four or more of one spelled character becomes "N kertaa name", while three stays
  // plain. Short symbol text gives each name on its own line; a character missing from the table
  // becomes "Unicode merkki" and its code; % is read with its in-text form.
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
    // SpeakString returns 1 when something was handed to the engine and 0 otherwise, as for the
    // empty string.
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

// A disabled dispatcher and a missing dispatcher both make the functions return 0 or false without
// speaking.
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
  // Nothing reached the engine in the whole test.
  EXPECT_EQ(SpokenWhenIdle().size(), 0u);
}

TEST_F(SpeechFunctionsTest, SpellTextSpellsEachWordBetweenPauses) {
  struct Case {
    const char* speakWords;  // "Spelling"/"SpeakWords", null for the default
    std::u16string text;
    std::u16string heard;
    bool raw;
  };
  // Each word gives its letters' names one per line, then <P5>, the word itself and <P5>; with
  // SpeakWords 0 the word between the pauses is left out. Blank or empty text says "tyhjä" as
  // plain text.
  const std::vector<Case> cases = {
      {nullptr, u"ab cd", u"aa\nbee\n<P5>ab<P5>see\ndee\n<P5>cd<P5>", true},
      {nullptr, u"  ab   ", u"aa\nbee\n<P5>ab<P5>", true},
      {"0", u"ab cd", u"aa\nbee\n<P5>see\ndee\n<P5>", true},
      {nullptr, u"   ", u"tyhjä", false},
      {nullptr, u"", u"tyhjä", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    // The setting is removed for the default case so an earlier case's value does not carry over.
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
  // Cases run in order and the setting is kept: unset and 0 both spell at 18, and 50 spells at 10.
  for (const Case c : {Case{-1, 18}, Case{0, 18}, Case{50, 10}}) {
    if (c.spellRate >= 0) PutSetting(&m_settings, setting::kSpellRate, c.spellRate);
    const std::size_t before = m_engine->SpeedsSet().size();
    SpellText(u"ab");
    const auto spoken = SpokenWhenIdle();
    const std::vector<int> speeds = m_engine->SpeedsSet();
    // Each SpellText sets the speed exactly twice: to the spelling speed, then back to 20.
    ASSERT_EQ(speeds.size(), before + 2);
    EXPECT_EQ(speeds[before], c.expected);
    EXPECT_EQ(speeds[before + 1], 20);
    // The spelled utterance itself is handed over at the spelling speed.
    ASSERT_FALSE(spoken.empty());
    EXPECT_EQ(spoken.back().speed, c.expected);
  }
}

TEST_F(SpeechFunctionsTest, SpellingSpeedHoldsWhileTheUtteranceWaitsItsTurn) {
  // An announcement is speaking; the spelled text waits behind it in the queue.
  m_engine->SetAutoFinish(false);
  // With auto-finish off, the announcement stays speaking until Begin and Finish are called by
  // hand.
  ASSERT_TRUE(m_handler.Speak(u"ilmoitus", kPriorityAnnouncement, false, nullptr, 0));
  ASSERT_TRUE(WaitFor([this] { return m_engine->SpokenCount() == 1; }));
  SpellText(u"ab");
  m_engine->SetAutoFinish(true);
  // Ending the announcement lets the queued spelled text play, and it finishes on its own.
  m_engine->Begin();
  m_engine->Finish();
  const auto spoken = SpokenWhenIdle();
  ASSERT_EQ(spoken.size(), 2u);
  // The spelling speed is used when the queued text starts, not when SpellText was called. The
  // announcement keeps 20, and 20 is back afterwards.
  EXPECT_EQ(spoken[0].speed, 20);
  EXPECT_EQ(spoken[1].speed, 18);
  int speed = 0;
  EXPECT_EQ(m_handler.SpeedGet(speed), S_OK);
  EXPECT_EQ(speed, 20);
}

TEST_F(SpeechFunctionsTest, SpelledTextIsMarkupOnlyWhereTheEngineMadeIt) {
  struct Case {
    int kind;
    std::u16string text;
    std::u16string heard;
  };
  const std::vector<Case> cases = {
      // espeak-ng reads SSML: words and names are escaped, the pause tags stay tags.
      {kSynteSapi5, u"a<b", u"aa\nUnicode merkki 60\nbee\n<P5>a&lt;b<P5>"},
      {kSynteSapi5, u"&", u"et&amp;merkki\n<P5>&amp;<P5>"},
      {kSynteSapi5, u"b>a", u"bee\nUnicode merkki 62\naa\n<P5>b&gt;a<P5>"},
      // The speech service's engine takes its own tags in plain text.
      {kSynteSapi4, u"a<b", u"aa\nUnicode merkki 60\nbee\n<P5>a<b<P5>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.text));
    // A new engine per case starts its record empty, so exactly one utterance is expected.
    CreateEngine(c.kind, 10, 30, 20);
    SpellText(c.text);
    const auto spoken = SpokenWhenIdle();
    ASSERT_EQ(spoken.size(), 1u);
    EXPECT_EQ(spoken[0].text, c.heard);
    EXPECT_TRUE(spoken[0].raw);
  }
}

TEST_F(SpeechFunctionsTest, SpeedCommandStoresAndAnnouncesTheNewSpeed) {
  // One step up from 20 is stored under the voice's own key as 21 and announced; two steps down
  // then give 19.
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
    bool mikropuheMode;  // the service engine opened on its default voice
  };
  // In Mikropuhe mode a stored 1..24 is a step on a 24-step scale. The expected values fit min +
  // (s-1)*(max-min)/23 rounded down: 1 becomes 100, 12 becomes 195 and 24 becomes 300. Values
  // above 24 that lie in range (250) are used as they are, and out-of-range values (400, or 40 and
  // 5 for 10..30) fall back to the default. The last case shows the flag has no effect on the
  // espeak-ng kind.
  const std::vector<Case> cases = {
      {"stored values in range", kSynteSapi5, 10, 30, 20, 25, 12, 25, 12, false},
      {"nothing stored", kSynteSapi5, 10, 30, 20, -1, -1, 20, 20, false},
      {"out of range", kSynteSapi5, 10, 30, 20, 40, 5, 20, 20, false},
      {"24-step scale in Mikropuhe mode", kSynteMpnt, 100, 300, 220, 12, 24, 195, 300, true},
      {"first step", kSynteMpnt, 100, 300, 220, 1, -1, 100, 220, true},
      {"own scale in Mikropuhe mode", kSynteMpnt, 100, 300, 220, 250, 400, 250, 220, true},
      {"no conversion for SAPI4", kSynteSapi4, 100, 300, 220, 12, -1, 220, 220, false},
      {"SAPI4 on the default voice", kSynteSapi4, 100, 300, 220, 12, -1, 195, 220, true},
      {"flag left from an earlier engine", kSynteSapi5, 10, 30, 20, 12, -1, 12, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CreateEngine(c.kind, c.min, c.max, c.def);
    SetMikropuheModeActive(c.mikropuheMode);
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
  // The mode flag is global, so it is cleared to keep it out of later tests.
  SetMikropuheModeActive(false);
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
  // Only the first call posts: a null view and a view that is no longer a window are both skipped.
  EXPECT_EQ(view.posts, (std::vector<std::pair<std::intptr_t, std::intptr_t>>{{1, 0}}));
}

TEST_F(SpeechFunctionsTest, KeyboardEchoNamesTypedAndDeletedCharacters) {
  struct Case {
    std::u16string said;
    std::u16string expected;
  };
  const std::u16string text = u"ab";
  // A tab has no name and is read by its code, while escape says nothing. Backspace names the
  // character before the position, or says the start of text at 0; Delete names the character at
  // the position, or says "lopussa." at the end.
  const std::vector<Case> cases = {
      {TypedCharacterEcho(u'€'), u"euromerkki"},
      {TypedCharacterEcho(u'\t'), u"Unicode merkki 9"},
      {TypedCharacterEcho(u'\x1b'), u""},
      {BackspaceEcho(text, 1), u"aa"},
      {BackspaceEcho(text, 0), u"Tekstin alku."},
      {DeleteEcho(text, 1), u"bee"},
      {DeleteEcho(text, 2), u"lopussa."},
  };
  for (const Case& c : cases) EXPECT_EQ(c.said, c.expected);
}

// Typed characters in a row: the first cuts what is said, the next ones wait behind it; any
// other key ends the run.
TEST(TypingRun, TypedCharactersInARowQueueBehindEachOther) {
  CTypingRun run;
  struct Step {
    bool typed;
    bool stopFirst;
    int priority;
  };
  // The first typed key stops speech at priority 190, and the typed keys after it queue at -190. A
  // key that is not typed stops speech and starts a new run.
  const Step steps[] = {{true, true, 190}, {true, false, -190}, {true, false, -190},
                        {false, true, 190}, {true, true, 190}, {true, false, -190}};
  for (const Step& s : steps) {
    const EchoOrder order = run.OnKey(s.typed);
    EXPECT_EQ(order.stopFirst, s.stopFirst);
    EXPECT_EQ(order.priority, s.priority);
  }
}

TEST(FormatLangText, FillsConversionsAndInsertsInOrder) {
  struct Case {
    const char* text;
    std::string expected;
  };
  // Conversions are filled from the arguments in order, and %1/%2 pick by position. %% gives %, a
  // conversion with no argument left gives nothing, and a lone trailing % is kept. "%5.2f" takes
  // "4" unchanged.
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
