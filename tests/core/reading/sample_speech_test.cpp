// The sample newspaper read aloud as the engine is given it: every sentence the reading hands
// to speech goes through the dispatcher's text preparation, and no time or date is left with a
// full stop or colon between digits (which the engine would read as "piste").
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/pubfile/val_reader.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_fakes.h"
#include "core/speech/spoken_text.h"

namespace rv {
namespace {

TEST(SampleNewspaperSpoken, NoFullStopBetweenTheDigitsOfATimeOrDate) {
  ExceptionList().Clear();
  ASSERT_TRUE(ExceptionList().LoadList(ProgramFolder() + kExceptionListFileName));
  ph::CVsaValReader reader;
  ASSERT_TRUE(reader.Load(ProgramFolder() + "samples/RavikanSanomat.rvf")) << reader.LastError();
  test::ReadingTestEnvironment env;
  const std::regex digitsJoined("[0-9][.:][0-9]");
  std::string everything;
  for (int number = 1; number <= reader.ArticleCount(); ++number) {
    std::string text;
    ASSERT_TRUE(reader.ReadArticle(*reader.ArticleAt(number - 1), text)) << number;
    CMemoryTextControl control;
    control.SetTextUtf8(text);
    test::FakeSpeech speech;
    CReadingSession session(speech);
    test::FakeHost host;
    CReadingController controller(control, host, session);
    ASSERT_TRUE(controller.StartReading());
    for (int i = 0; i < 100000 && host.finished.empty(); ++i) controller.OnReadingTick();
    for (const std::string& sentence : speech.Texts()) {
      const std::string spoken = Utf16ToUtf8(SpokenText(Utf8ToUtf16(sentence)));
      EXPECT_FALSE(std::regex_search(spoken, digitsJoined)) << "article " << number << ": " << sentence
                                                            << "\n  spoken: " << spoken;
      everything += spoken + "\n";
    }
  }
  ExceptionList().Clear();
  // A few of the sample's times and dates as they are heard.
  for (const char* heard : {"on kuusi viisitoista", "kello viisi neljäkymmentäkahdeksan",
                            "kello kymmenen kolmekymmentäkaksi", "viidestoista joulukuuta",
                            "kahdeksastoista huhtikuuta", "kello yhdeksän", "yksi kaksitoista 48,3",
                            "kymmenennen kerran"}) {
    EXPECT_NE(everything.find(heard), std::string::npos) << heard;
  }
}

}  // namespace
}  // namespace rv
