// Test doubles for the reading engine: speech that records what would be said, a host that
// records what the window would do, and a small language module whose strings name their ids.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/base/text_convert.h"
#include "core/reading/reading_host.h"
#include "core/reading/reading_speech.h"

namespace rv::test {

// One recorded call to the engine. Priority is 100 except for SpeakPriority, spell copies
// SpeakString's flag, and spelled marks SpellText calls, which also set spell.
struct Utterance {
  std::string text;  // UTF-8
  int priority = 100;
  bool spell = false;
  bool spelled = false;  // SpellText
};

// Handed to a reading session (CReadingSession session(speech)) or a test view environment.
class FakeSpeech : public IReadingSpeech {
 public:
  // Tests set loaded to false to make starting or ticking fail.
  bool IsSynthLoaded() override { return loaded; }
  // While speaking is set, reading ticks wait.
  int IsSynthSpeaking() override { return speaking ? 1 : 0; }
  // Only counts calls, and said is left untouched.
  void StopSpeech() override { ++stops; }
  void SpeakString(const std::u16string& text, bool spell) override {
    said.push_back({Utf16ToUtf8(text), 100, spell, false});
  }
  // Only the newest listener is kept, so HearWord reaches the reader whose sentence came last. The
  // text is recorded as by SpeakString, with spell off.
  void SpeakSentence(const std::u16string& text, std::weak_ptr<ISentenceListener> listener) override {
    sentenceListener = std::move(listener);
    SpeakString(text, false);
  }
  void SpeakPriority(const std::u16string& text, int priority) override {
    said.push_back({Utf16ToUtf8(text), priority, false, false});
  }
  void SpellText(const std::u16string& text) override {
    said.push_back({Utf16ToUtf8(text), 100, true, true});
  }
  // Only '.', 'a' and U+1F600 have names. Any other character gets an empty string, which the
  // caret-key test expects to be spoken as the character itself.
  std::u16string CharName(char32_t c) override {
    if (c == U'.') return u"piste";
    if (c == U'a') return u"aa";
    if (c == U'\U0001F600') return u"hymiö";
    return {};
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const Utterance& u : said) out.push_back(u.text);
    return out;
  }
  // Returns an empty string when nothing has been said.
  std::string Last() const { return said.empty() ? std::string() : said.back().text; }
  // A word heard, as the dispatcher hands it to the sentence spoken last.
  void HearWord(const std::u16string& written, int start, int end) {
    // Does nothing once the listener has expired, so a reader that is gone hears no words.
    if (auto listener = sentenceListener.lock()) listener->WordSpoken(written, start, end);
  }

  bool loaded = true;
  bool speaking = false;
  int stops = 0;
  std::vector<Utterance> said;
  std::weak_ptr<ISentenceListener> sentenceListener;
};

// Records what the window would do. Tests set its flags to make the timer refuse to start, the
// window disappear, the view go inactive or the find dialog be missing or cancelled.
class FakeHost : public IReadingHost {
 public:
  void OnSentenceSelected() override { ++sentenceSelected; }
  // When windowExists is off, returns false and records nothing. Otherwise it keeps wParam, which
  // the reading tests expect as 1 outside continuous mode and 0 in it.
  bool PostTextFinished(int wParam, int) override {
    if (!windowExists) return false;
    finished.push_back(wParam);
    return true;
  }
  // Keeps the period so tests can check that the kTimerPeriod setting reached it.
  bool StartReadingTimer(int periodMs) override {
    if (!timerCanStart) return false;
    timerPeriod = periodMs;
    timerRunning = true;
    return true;
  }
  void PostSpokenWord(const std::u16string& written, int start, int end) override {
    words.push_back({Utf16ToUtf8(written), start, end});
  }
  bool IsReadingTimerRunning() override { return timerRunning; }
  void KillReadingTimer() override { timerRunning = false; }
  bool IsActiveView() override { return active; }
  void Beep() override { ++beeps; }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool HasFindDialog() override { return hasFindDialog; }
  std::u16string FindText() override { return findText; }
  bool FindMatchCase() override { return matchCase; }
  // Counts each showing and returns false only when findDialogCancels is set.
  bool ShowFindDialog() override {
    ++findDialogShown;
    return !findDialogCancels;
  }
  void BringFindDialogToFront() override { ++findDialogRaised; }

  struct Word {
    std::string written;
    int start = 0;
    int end = 0;
    // The defaulted equality lets EXPECT_EQ compare whole vectors of recorded words.
    bool operator==(const Word&) const = default;
  };

  int sentenceSelected = 0;
  std::vector<Word> words;
  bool windowExists = true;
  std::vector<int> finished;
  bool timerCanStart = true;
  bool timerRunning = false;
  int timerPeriod = 0;
  bool active = true;
  int beeps = 0;
  std::vector<std::string> messages;
  bool hasFindDialog = true;
  std::u16string findText;
  bool matchCase = false;
  bool findDialogCancels = false;
  int findDialogShown = 0;
  int findDialogRaised = 0;
};

// Installs a language module whose string N reads "[N]" (60202 and 60268 carry inserts); the
// previous one is put back afterwards.
class ReadingTestEnvironment {
 public:
  // Builds the module's text from a header, then one line per listed id N reading "[N]". 60202 and
  // 60268 get their inserts so position and block info can be checked. The module is then parsed
  // and installed.
  ReadingTestEnvironment() {
    auto module = std::make_shared<LangModule>();
    std::string text = "FileVersion \"1.0.0.1\"\n[strings]\n60001 \"RV1.01\"\n";
    for (int id : {kStrSpellTooLong, kStrFindNotFound, kStrNoFindDialog, kStrEmpty, kStrTimerFailed, kStrTextEnd, kStrTextStart, kStrFontSize, kStrBlockStart, kStrBlockEnd, kStrBlockDeleted,
                   kStrBlockCut, kStrBlockCopied}) {
      text += std::to_string(id) + " \"[" + std::to_string(id) + "]\"\n";
    }
    text += "60202 \"Olet %d prosentissa\"\n";
    text += "60268 \"Lohko %1 - %2\"\n";
    module->Parse(text, "test");
    // SetLangModule hands back the module it replaces, and the destructor puts that one back.
    previous_ = SetLangModule(module);
  }
  ~ReadingTestEnvironment() { SetLangModule(previous_); }

 private:
  std::shared_ptr<const LangModule> previous_;
};

}  // namespace rv::test
