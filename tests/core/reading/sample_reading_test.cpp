// Continuous reading over every article of the sample newspaper, packed by our own packer
// from its readable source: every sentence is read once, in order, nothing is skipped, and no
// sentence ends at an abbreviation of the shipped list. The terminal reader is run too.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"
#include "core/reading/memory_text_control.h"
#include "core/reading/poikkeusluettelo.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_fakes.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

// The path is relative to ProgramFolder(); both SampleNewspaper tests and the terminal pipeline
// load the sample from there.
const std::string kSample = "samples/RavikanSanomat.rvf";

// Records every sentence the controller selects. It reads GetSel on the same control the
// controller drives, so each range is in that control's character offsets.
class RangeHost : public test::FakeHost {
 public:
  explicit RangeHost(ITextControl& control) : control_(control) {}
  // Called at the moment a sentence is selected, so the current selection is that sentence. Ranges
  // are appended in call order, which keeps them in reading order.
  void OnSentenceSelected() override {
    CharRange r;
    control_.GetSel(r.start, r.end);
    ranges.push_back(r);
  }
  // Filled only by OnSentenceSelected. The test walks it to check that the sentences tile the
  // text.
  std::vector<CharRange> ranges;

 private:
  ITextControl& control_;
};

// Only these four count as blanks. Any other character, a no-break space included, is treated as
// part of a word.
bool IsSpace(char16_t c) { return c == u' ' || c == u'\r' || c == u'\t' || c == u'\n'; }

// The word in front of a closing full stop, or empty when the sentence does not end with one.
std::u16string WordBeforeFullStop(std::u16string_view sentence) {
  while (!sentence.empty() && IsSpace(sentence.back())) sentence.remove_suffix(1);
  // Trailing blanks are stripped first, so "mm.  " still counts. A sentence ending in "?" or "!"
  // gives an empty word and is not checked against the list.
  if (sentence.empty() || sentence.back() != u'.') return {};
  sentence.remove_suffix(1);
  size_t start = sentence.size();
  while (start > 0 && !IsSpace(sentence[start - 1]) && sentence[start - 1] != u'(') --start;
  return std::u16string(sentence.substr(start));
}

// Runs the command through the shell and captures all of its standard output, but not standard
// error. Returns the exit code, or -1 when popen fails or the child did not exit normally.
int RunCommand(const std::string& command, std::string& out) {
  out.clear();
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  // pclose gives a wait status; only a normal exit yields a usable code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Loads the shipped exception list and the sample. Requiring more than 20 articles makes an empty
// or short publication fail in SetUp.
class SampleNewspaper : public ::testing::Test {
 protected:
  void SetUp() override {
    // ExceptionList() is shared state. Clearing it here and in TearDown keeps entries from other
    // tests out.
    ExceptionList().Clear();
    ASSERT_TRUE(ExceptionList().LoadList(ProgramFolder() + kExceptionListFileName));
    ASSERT_TRUE(reader.Load(ProgramFolder() + kSample)) << reader.LastError();
    ASSERT_GT(reader.ArticleCount(), 20);
  }
  void TearDown() override { ExceptionList().Clear(); }

  test::ReadingTestEnvironment env;
  ph::CVsaValReader reader;
};

TEST_F(SampleNewspaper, EverySentenceOfEveryArticleIsReadOnceInOrder) {
  // Articles are numbered from 1 in messages, while ArticleAt takes a 0-based index.
  for (int number = 1; number <= reader.ArticleCount(); ++number) {
    std::string text;
    ASSERT_TRUE(reader.ReadArticle(*reader.ArticleAt(number - 1), text)) << number;
    // A fresh control, speech, session and host for each article, so ranges and spoken texts
    // belong to one article only.
    CMemoryTextControl control;
    control.SetTextUtf8(text);
    test::FakeSpeech speech;
    CReadingSession session(speech);
    RangeHost host(control);
    CReadingController controller(control, host, session);
    ASSERT_TRUE(controller.StartReading());
    // The 100000-tick cap ends the loop if the controller never finishes. The next assertion then
    // fails because finished is still empty.
    for (int i = 0; i < 100000 && host.finished.empty(); ++i) controller.OnReadingTick();
    ASSERT_EQ(host.finished, std::vector<int>{1}) << number;

    // The selected sentences tile the text from start to end.
    int expectedStart = 0;
    std::vector<std::string> expectedSpoken;
    // Each range must start where the previous non-empty one ended: [0,20) then [20,42) passes,
    // while any gap or overlap fails.
    for (const CharRange& r : host.ranges) {
      EXPECT_EQ(r.start, expectedStart) << "article " << number;
      // Only the caret at the very end may be an empty "sentence".
      if (r.end == r.start) {
        EXPECT_EQ(r.start, control.GetTextLength()) << "article " << number;
        continue;
      }
      expectedStart = r.end;
      const std::u16string sentence = control.GetTextRange(r.start, r.end);
      // Sentences made only of spaces, carriage returns and tabs are not expected to reach speech.
      if (sentence.find_first_not_of(u" \r\t") != std::u16string::npos) {
        expectedSpoken.push_back(Utf16ToUtf8(sentence));
      }
      // A sentence ending "mm." would give "mm"; if that word is on the list, the sentence was
      // wrongly cut at an abbreviation.
      const std::u16string word = WordBeforeFullStop(sentence);
      if (!word.empty()) {
        EXPECT_FALSE(ExceptionList().IsException(word))
            << "article " << number << " cut at: " << Utf16ToUtf8(sentence);
      }
    }
    // The last range must reach the end of the text, so nothing is skipped at the tail.
    EXPECT_EQ(expectedStart, control.GetTextLength()) << "article " << number;
    // Equality with the non-blank sentences in order shows that each one is spoken exactly once.
    EXPECT_EQ(speech.Texts(), expectedSpoken) << "article " << number;
  }
}

// Pipes article 2 (ArticleAt(1)) through the CLI's cat and sentences commands and compares the
// joined sentence texts with the article.
TEST_F(SampleNewspaper, TerminalSentencesMatchTheArticle) {
  const std::string cli = ProgramFolder() + "ravika-cli";
  std::string article;
  ASSERT_TRUE(reader.ReadArticle(*reader.ArticleAt(1), article));
  std::string out;
  // The exit status is the shell pipeline's, which is that of the last command, sentences.
  ASSERT_EQ(RunCommand(cli + " cat " + ProgramFolder() + kSample + " 2 | " + cli + " sentences", out), 0);
  std::string joined;
  int previousEnd = 0;
  size_t lines = 0;
  // Each line is "start\tend\tescaped text". A final line without a newline is still taken, up to
  // the end of the output.
  for (size_t pos = 0; pos < out.size();) {
    const size_t nl = out.find('\n', pos);
    const std::string line = out.substr(pos, nl - pos);
    pos = nl == std::string::npos ? out.size() : nl + 1;
    int start = 0, end = 0;
    ASSERT_EQ(std::sscanf(line.c_str(), "%d\t%d\t", &start, &end), 2) << line;
    // Unlike the in-process test, gaps are allowed here, but a sentence may not start before the
    // previous one ended.
    EXPECT_GE(start, previousEnd);
    previousEnd = end;
    ++lines;
    // The text starts after the second tab.
    const std::string escaped = line.substr(line.find('\t', line.find('\t') + 1) + 1);
    // Turns \r, \n and \t back into control characters; any other escaped character is kept
    // literally. A lone trailing backslash stays as it is.
    for (size_t i = 0; i < escaped.size(); ++i) {
      if (escaped[i] == '\\' && i + 1 < escaped.size()) {
        const char c = escaped[++i];
        joined.push_back(c == 'r' ? '\r' : c == 'n' ? '\n' : c == 't' ? '\t' : c);
      } else {
        joined.push_back(escaped[i]);
      }
    }
  }
  EXPECT_GT(lines, 3u);
  // Only blank stretches between paragraphs are left unspoken.
  std::u16string expected = Utf8ToUtf16(article);
  // Compares against the control's own form of the text, so line ends match whatever form the
  // CLI's sentences use.
  CMemoryTextControl normalized(expected);
  std::u16string compact;
  for (char16_t c : normalized.Text()) {
    // Runs of carriage returns collapse to one on both sides, so "a\r\r\rb" becomes "a\rb". This
    // lets blank stretches that sentences leave out compare equal.
    if (!(c == u'\r' && !compact.empty() && compact.back() == u'\r')) compact.push_back(c);
  }
  std::u16string spoken;
  for (char16_t c : Utf8ToUtf16(joined)) {
    if (!(c == u'\r' && !spoken.empty() && spoken.back() == u'\r')) spoken.push_back(c);
  }
  EXPECT_EQ(Utf16ToUtf8(spoken), Utf16ToUtf8(compact));
}

// The terminal reader speaks through the real dispatcher and espeak-ng into a file; a small
// publication of three short articles keeps the rendering quick.
TEST(TerminalReader, ReadsFromTheGivenArticleToTheEndOfThePublication) {
  // TempFolder gives a scratch directory; the packed file and the audio go there.
  test::TempFolder scratch;
  const std::string& folder = scratch.root();
  ph::PackSource source;
  source.identity.name = "Testilehti";
  source.menus.push_back({"Testilehti", {}});
  // Reading starts at article 2, so the first article's text must not appear in the output.
  const char* const texts[] = {"Ensimmäinen juttu. Sitä ei lueta.",
                               "Toinen juttu alkaa. Mm. tämä lause jatkuu.",
                               "Kolmas juttu.\nToinen kappale päättää lehden."};
  for (int i = 0; i < 3; ++i) {
    ph::PackArticle article;
    article.title = "Juttu " + std::to_string(i + 1);
    article.parts = {texts[i]};
    source.articles.push_back(article);
    // Each menu item points to the article by its index i.
    source.menus[0].items.push_back({ph::PackItem::kArticle, i, ""});
  }
  std::string error;
  ASSERT_TRUE(ph::PackPublication(source, folder + "/lehti.rvf", error)) << error;

  std::string out;
  // RAVIKA_AUDIO is set only for this command and points audio output at a file in the scratch
  // folder.
  const int status = RunCommand("RAVIKA_AUDIO=file-fast:" + folder + "/puhe.wav " +
                                    ProgramFolder() + "ravika-cli read " + folder + "/lehti.rvf 2",
                                out);
  ASSERT_EQ(status, 0) << out;
  std::vector<std::string> lines;
  for (size_t pos = 0; pos < out.size();) {
    const size_t nl = out.find('\n', pos);
    lines.push_back(out.substr(pos, nl - pos));
    pos = nl == std::string::npos ? out.size() : nl + 1;
  }
  // One "# n: title" header per read article, two sentence lines each, and a closing line starting
  // "# ".
  ASSERT_EQ(lines.size(), 7u) << out;
  EXPECT_EQ(lines[0], "# 2: Juttu 2");
  // Offsets restart at 0 in each article and are counted in UTF-16 units. The sentence keeps its
  // trailing space, so "Toinen juttu alkaa. " is 20 long.
  EXPECT_EQ(lines[1], "0\t20\tToinen juttu alkaa. ");
  // "Mm." does not end the sentence. "Mm. tämä lause jatkuu." is 22 units, ä counting as one, so
  // the sentence ends at 42.
  EXPECT_EQ(lines[2], "20\t42\tMm. tämä lause jatkuu.");
  EXPECT_EQ(lines[3], "# 3: Juttu 3");
  // The source newline is printed as an escaped \r. "Kolmas juttu." is 13 characters plus the line
  // end, making 14.
  EXPECT_EQ(lines[4], "0\t14\tKolmas juttu.\\r");
  EXPECT_EQ(lines[5], "14\t44\tToinen kappale päättää lehden.");
  // Only the prefix of the last line is pinned.
  EXPECT_EQ(lines[6].rfind("# ", 0), 0u);
}

}  // namespace
}  // namespace rv
