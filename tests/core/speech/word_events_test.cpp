// The word being spoken, from espeak-ng's word events through the dispatcher back to the
// reader's text: after the normaliser and the character names have rewritten it, and across
// surrogate pairs, every word reported is a word of the text being read.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "core/base/text_convert.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_fakes.h"
#include "core/speech/audio_output.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_test_support.h"
#include "core/speech/synte_handler.h"

namespace rv {
namespace {

struct HeardWord {
  std::u16string written;
  int start;
  int end;
};

class WordEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_output = AudioOutput::Create("file-fast:/dev/null", EspeakSampleRate());
    m_handler.SetEngineFactory(kSynteSapi5, [this](ISynteEvent* events) {
      return std::make_unique<CSapi5Synte>(events, m_output.get());
    });
    ASSERT_EQ(m_handler.DoCommand(CSynteHandler::kCmdCreateSapi5), S_OK);
    ASSERT_EQ(m_handler.Init2("Finnish"), S_OK);
    m_handler.SetWordListener([this](const std::u16string& written, int start, int end) {
      std::lock_guard<std::mutex> g(m_lock);
      m_heard.push_back({written, start, end});
    });
  }
  void TearDown() override { m_handler.SetWordListener(nullptr); }

  std::vector<HeardWord> Heard() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_heard;
  }

  std::unique_ptr<AudioOutput> m_output;
  CSynteHandler m_handler;
  std::mutex m_lock;
  std::vector<HeardWord> m_heard;
};

TEST_F(WordEventsTest, EveryHighlightedRangeIsTheWordBeingSpoken) {
  test::ReadingTestEnvironment environment;
  SetSpeechDispatcher(&m_handler);
  CReadingSession session(DispatcherReadingSpeech());
  // A compound, a number, a symbol said by its name, and an emoji (a surrogate pair).
  const std::u16string intro = u"Alku. ";
  const std::u16string sentence = u"Kaupunginvaltuusto maksoi 1995 euroa & sai 😀 kiitosta.";
  CMemoryTextControl control(intro + sentence);
  test::FakeHost host;
  CReadingController reader(control, host, session);
  control.SetSel(static_cast<int>(intro.size()), static_cast<int>(intro.size()));
  reader.OnSpeakSentence(40);
  ASSERT_TRUE(test::WaitFor([&] { return !m_handler.IsSpeaking(); }));
  SetSpeechDispatcher(nullptr);

  std::vector<std::u16string> highlighted;
  for (const HeardWord& w : Heard()) {
    CharRange range;
    ASSERT_TRUE(reader.SpokenWordRange(w.written, w.start, w.end, range)) << Utf16ToUtf8(w.written);
    const std::u16string word = control.GetTextRange(range.start, range.end);
    if (highlighted.empty() || highlighted.back() != word) highlighted.push_back(word);
  }
  // In order, each once, and nothing but whole words of the sentence.
  EXPECT_EQ(highlighted, (std::vector<std::u16string>{u"Kaupunginvaltuusto", u"maksoi", u"1995", u"euroa",
                                                      u"&", u"sai", u"😀", u"kiitosta"}));
  // The caret and the selection stay on the sentence.
  int start = 0, end = 0;
  control.GetSel(start, end);
  EXPECT_EQ(start, static_cast<int>(intro.size()));
  EXPECT_EQ(end, static_cast<int>((intro + sentence).size()));
}

TEST_F(WordEventsTest, WordsOfAnotherTextOrAfterAStopAreNotTheSentences) {
  test::ReadingTestEnvironment environment;
  CMemoryTextControl control(u"Yksi kaksi.");
  test::FakeHost host;
  CReadingSession session(DispatcherReadingSpeech());
  CReadingController reader(control, host, session);
  CharRange range;
  EXPECT_FALSE(reader.SpokenWordRange(u"Yksi kaksi.", 0, 4, range));  // nothing read yet
  SetSpeechDispatcher(&m_handler);
  reader.OnSpeakSentence(40);
  SetSpeechDispatcher(nullptr);
  EXPECT_TRUE(reader.SpokenWordRange(u"Yksi kaksi.", 5, 10, range));
  EXPECT_EQ(range.start, 5);
  EXPECT_EQ(range.end, 10);
  EXPECT_FALSE(reader.SpokenWordRange(u"Muu teksti", 0, 3, range));
  EXPECT_FALSE(reader.SpokenWordRange(u"Yksi kaksi.", 5, 40, range));
  reader.StopReading();
  EXPECT_FALSE(reader.SpokenWordRange(u"Yksi kaksi.", 5, 10, range));
  ASSERT_TRUE(test::WaitFor([&] { return !m_handler.IsSpeaking(); }));
}

}  // namespace
}  // namespace rv
