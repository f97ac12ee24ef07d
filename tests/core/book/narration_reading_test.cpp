// The reading view's narration without a window: a section's clips and their text ranges in the
// section's own text (as the window shows it), and the controller that plays them through the
// null output, shows each fragment heard, says an unplayable one with speech and plays on, and
// tells the end of the section.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "book_test_support.h"
#include "core/base/text_convert.h"
#include "core/book/book_sections.h"
#include "core/book/narration_reading.h"
#include "core/book/narration_settings.h"
#include "core/book/narration_test_support.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_keys.h"
#include "core/speech/audio_output.h"
#include "support/book_builder.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// A host that notes what the controller asks of the window.
class RecordingHost : public INarrationReadingHost {
 public:
  void ShowNarratedRange(int start, int end) override { shown.push_back({start, end}); }
  void SayWithSpeech(const std::u16string& text) override { said.push_back(Utf16ToUtf8(text)); }
  bool IsSpeechBusy() override { return speaking; }
  void NarrationFinished() override { ++finished; }

  std::vector<NarrationRange> shown;
  std::vector<std::string> said;
  bool speaking = false;
  int finished = 0;
};

// Ticks as the window's reading timer would until `done` or ten seconds.
template <class Pred>
bool TickUntil(CNarrationReading& narration, Pred done) {
  for (int i = 0; i < 1000 && !done(); ++i) {
    narration.Tick();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

using NarrationReadingTest = test::BookTest;

TEST_F(NarrationReadingTest, ASectionGetsTheClipsOfItsTextWithRangesInItsOwnText) {
  // The first chapter's document holds two sections; the overlay narrates the second one only.
  test::BookFiles files = test::Epub3Files();
  for (auto& [name, content] : files) {
    if (name != "OEBPS/content.opf") continue;
    const std::string chapter = "<item id=\"c1\" href=\"text/luku1.xhtml\" media-type=\"application/xhtml+xml\"/>";
    content.replace(content.find(chapter), chapter.size(),
                    "<item id=\"c1\" href=\"text/luku1.xhtml\" media-type=\"application/xhtml+xml\" "
                    "media-overlay=\"mo1\"/>\n<item id=\"mo1\" href=\"smil/luku1.smil\" media-type=\"application/smil+xml\"/>");
  }
  test::SetFile(files, "OEBPS/smil/luku1.smil",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<smil xmlns=\"http://www.w3.org/ns/SMIL\" version=\"3.0\"><body><seq>\n"
                "<par id=\"a\"><text src=\"../text/luku1.xhtml#alaluku\"/>"
                "<audio src=\"../audio/luku1.mp3\" clipBegin=\"0s\" clipEnd=\"1s\"/></par>\n"
                "<par id=\"b\"><text src=\"../text/luku1.xhtml#s2\"/>"
                "<audio src=\"../audio/luku1.mp3\" clipBegin=\"1s\" clipEnd=\"2s\"/></par>\n"
                "</seq></body></smil>\n");
  test::SetFile(files, "OEBPS/audio/luku1.mp3", std::string(16, '\xff'));
  test::WriteZip(dir_.File("kirja.epub"), files);
  CSectionedBook book;
  ASSERT_TRUE(book.Open(dir_.File("kirja.epub"))) << book.LastError();
  ASSERT_EQ(book.SectionAt(1)->title, "Alaluku");

  SectionNarration narration;
  EXPECT_FALSE(ReadSectionNarration(book, 0, narration)) << "the chapter's own part has no clips";
  EXPECT_FALSE(ReadSectionNarration(book, 2, narration)) << "another document";
  EXPECT_FALSE(ReadSectionNarration(book, 99, narration));
  ASSERT_TRUE(ReadSectionNarration(book, 1, narration));
  std::string shown;
  ASSERT_TRUE(book.ReadSection(1, shown));
  EXPECT_EQ(narration.text, Utf8ToUtf16(shown));
  ASSERT_EQ(narration.clips.size(), 2u);
  EXPECT_EQ(narration.ranges[0].start, 0);
  EXPECT_EQ(narration.ranges[0].end, narration.ranges[1].start);
  EXPECT_EQ(narration.ranges[1].end, static_cast<int>(narration.text.size()));
  EXPECT_EQ(Utf16ToUtf8(narration.text.substr(0, static_cast<size_t>(narration.ranges[0].end))), "Alaluku\nToinen ");
}

TEST_F(NarrationReadingTest, PlaysShowsEachFragmentSaysAnUnplayableOneAndEnds) {
  test::TempSettings settings;
  auto output = AudioOutput::Create("null");
  CSectionedBook book;
  ASSERT_TRUE(book.Open(test::BookFixture("daisy-aani"))) << book.LastError();
  RecordingHost host;
  CNarrationReading narration(*output, host);

  // The WAV section from its second fragment: the caret lies in its text.
  ASSERT_TRUE(narration.Load(book, 0));
  ASSERT_TRUE(narration.Start(20));
  ASSERT_TRUE(TickUntil(narration, [&] { return host.finished == 1; }));
  ASSERT_EQ(host.shown.size(), 1u);
  EXPECT_EQ(host.shown[0].start, 16);  // "Ensimmäinen osa\n" before it
  EXPECT_TRUE(host.said.empty());
  EXPECT_FALSE(narration.IsActive());

  // The Ogg section: each fragment is shown and said, the next waits until speech is quiet.
  ASSERT_TRUE(narration.Load(book, 2));
  host.shown.clear();
  host.speaking = true;
  ASSERT_TRUE(narration.Start(0));
  ASSERT_TRUE(TickUntil(narration, [&] { return host.said.size() == 1; }));
  EXPECT_EQ(host.said[0], "Kolmas osa");
  for (int i = 0; i < 20; ++i) narration.Tick();
  EXPECT_EQ(host.said.size(), 1u) << "played on while speech spoke";
  host.speaking = false;
  ASSERT_TRUE(TickUntil(narration, [&] { return host.finished == 2; }));
  EXPECT_EQ(host.said, (std::vector<std::string>{"Kolmas osa", "Kolmannen osan teksti."}));
  EXPECT_EQ(host.shown.size(), 2u);

  // Off in the settings: the book is read with speech.
  PutSetting(&settings.handler(), setting::kNarration, 0);
  EXPECT_FALSE(narration.Load(book, 0));
  EXPECT_FALSE(narration.HasNarration());
}

TEST_F(NarrationReadingTest, TheTempoStepsWithinItsLimitsAndIsKept) {
  test::TempSettings settings;
  auto output = AudioOutput::Create("null");
  CSectionedBook book;
  ASSERT_TRUE(book.Open(test::BookFixture("daisy-aani"))) << book.LastError();
  RecordingHost host;
  CNarrationReading narration(*output, host);
  ASSERT_TRUE(narration.Load(book, 0));
  EXPECT_EQ(narration.ChangeTempo(1), 110);
  EXPECT_EQ(ReadNarrationTempo(), 110);
  for (int i = 0; i < 30; ++i) narration.ChangeTempo(1);
  EXPECT_EQ(narration.Tempo(), 300);
  for (int i = 0; i < 30; ++i) narration.ChangeTempo(-1);
  EXPECT_EQ(narration.Tempo(), 50);
  EXPECT_EQ(ReadNarrationTempo(), 50);
}

}  // namespace
}  // namespace rv
