// Continuous reading through the real speech dispatcher: the end of each sentence hands over the
// next one at once. The reading timer never ticks here, so every sentence after the first is
// started by the end of the one before it.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/reading/dispatcher_reading_speech.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_fakes.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_test_support.h"
#include "core/speech/synte_handler.h"

namespace rv::test {
namespace {

// A host whose posted ticks are counted and waited for; its timer never fires.
class PostedTickHost : public FakeHost {
 public:
  void PostReadingTick() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++posted_;
    wake_.notify_one();
  }
  // Takes one posted tick, waiting up to `wait` for it.
  bool TakeTick(std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!wake_.wait_for(lock, wait, [this] { return posted_ > 0; })) return false;
    --posted_;
    ++taken_;
    return true;
  }
  int Taken() const { return taken_; }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  int posted_ = 0;
  int taken_ = 0;
};

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \r\n\t");
  const size_t b = s.find_last_not_of(" \r\n\t");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

TEST(GaplessReading, TwoHundredSentencesEachSpokenOnceInOrderWhileHighlighted) {
  ReadingTestEnvironment env;
  constexpr int kSentences = 200;
  std::vector<std::string> expected;
  std::string article;
  for (int i = 0; i < kSentences; ++i) {
    // Letters instead of digits keep every sentence distinct and free of symbol names.
    const std::string tag = {static_cast<char>('a' + i / 26 % 26), static_cast<char>('a' + i % 26)};
    expected.push_back(Format("Uutinen %s kertoo kaupungin asioista.", tag.c_str()));
    article += expected.back() + (i % 10 == 9 ? "\r" : " ");
  }

  FakeEngine* engine = nullptr;
  CSynteHandler dispatcher;
  dispatcher.SetEngineFactory(kSynteSapi5, [&engine](ISynteEvent* events) {
    auto made = std::make_unique<FakeEngine>(events);
    engine = made.get();
    return made;
  });
  ASSERT_TRUE(Succeeded(dispatcher.DoCommand(CSynteHandler::kCmdCreateSapi5)));
  ASSERT_TRUE(Succeeded(dispatcher.Init2("")));
  SetSpeechDispatcher(&dispatcher);
  CReadingSession session(DispatcherReadingSpeech());

  {
    CMemoryTextControl control;
    control.SetTextUtf8(article);
    PostedTickHost host;
    CReadingController controller(control, host, session);
    ASSERT_TRUE(controller.StartReading());

    for (size_t spoken = 1;; ++spoken) {
      // A stretch of white space is selected without speech and posts its tick at once.
      while (host.finished.empty() && engine->SpokenCount() < spoken &&
             host.TakeTick(std::chrono::milliseconds(0))) {
        controller.OnReadingTick();
      }
      if (!host.finished.empty()) break;
      ASSERT_LE(spoken, expected.size()) << "more was spoken than the article holds";
      ASSERT_TRUE(WaitFor([&] { return engine->SpokenCount() >= spoken; }))
          << "sentence " << spoken << " was never handed over";
      const std::string said = Utf16ToUtf8(engine->SpokenTexts().back());
      EXPECT_EQ(Trim(said), expected[spoken - 1]);
      // Still being spoken: the highlight is on it.
      EXPECT_EQ(Trim(Utf16ToUtf8(control.GetSelText())), Trim(said)) << "sentence " << spoken;
      engine->Begin();
      engine->Finish();
      ASSERT_TRUE(host.TakeTick()) << "the end of sentence " << spoken << " posted no tick";
      controller.OnReadingTick();
    }
    EXPECT_EQ(host.finished, std::vector<int>{1});
    EXPECT_EQ(engine->SpokenCount(), expected.size());
    EXPECT_GE(host.Taken(), kSentences);
    controller.StopReading();
  }
  SetSpeechDispatcher(nullptr);
}

}  // namespace
}  // namespace rv::test
