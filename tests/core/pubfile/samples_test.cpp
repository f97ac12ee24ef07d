// The shipped samples read back exactly as written in their sources, in every encoding, both
// through the reader and through `ravika-cli cat`.
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"
#include "support/publication_builder.h"

namespace ph {
namespace {

// Rebuilds the expected text the way the reader joins parts: a line feed between parts, none after
// the last, and an empty string when there are no parts.
std::string Joined(const PackArticle& a) {
  std::string out;
  for (size_t i = 0; i < a.parts.size(); ++i) out += (i ? "\n" : "") + a.parts[i];
  return out;
}

PackSource LoadSource(const std::string& folder) {
  PackSource s;
  std::string error;
  // EXPECT rather than ASSERT lets a failed load return a partly filled source; the article-count
  // ASSERT in each caller then stops the test.
  EXPECT_TRUE(LoadPackSource(std::string(RAVIKA_SAMPLES_DIR) + "/" + folder + "/julkaisu.txt", s, error))
      << error;
  return s;
}

// Runs a command; returns its exit status and stdout.
int RunCommand(const std::string& command, std::string& out) {
  out.clear();
  // popen runs the command through the shell, which is what lets a command add 2>&1 to capture
  // stderr together with stdout.
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  // Returns -1 when popen failed or the child did not exit normally, so that case never matches
  // the 0 or 1 the tests expect.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Sample {
  const char* file;
  const char* source;
  bool dos;
};

// Three files share one source, so every encoding must give the same text; the two-section file is
// listed twice, read once with DOS mode off and once with it on.
const Sample kSamples[] = {
    {"RavikanSanomat.rvf", "ravikan_sanomat", false},
    {"RavikanSanomat8bit.rvf", "ravikan_sanomat", false},
    {"RavikanSanomatKaksiosainen.rvf", "ravikan_sanomat", false},
    {"RavikanSanomatKaksiosainen.rvf", "ravikan_sanomat", true},
    {"Tyokirja.rvf", "tyokirja", false},
};

TEST(Samples, EveryArticleReadsAsItsSource) {
  for (const Sample& sample : kSamples) {
    const PackSource source = LoadSource(sample.source);
    CVsaValReader r;
    r.SetDosMode(sample.dos);
    const std::string path = rv::ProgramFolder() + "samples/" + sample.file;
    ASSERT_TRUE(r.Load(path)) << r.LastError();
    // ASSERT stops the test before source.articles could be indexed past its end.
    ASSERT_EQ(r.ArticleCount(), static_cast<int>(source.articles.size())) << sample.file;
    EXPECT_EQ(r.Identity().name, source.identity.name);
    EXPECT_EQ(r.Identity().kind, source.identity.kind);
    for (int i = 0; i < r.ArticleCount(); ++i) {
      std::string text;
      ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(i), text)) << sample.file << " " << r.LastError();
      EXPECT_EQ(r.ArticleAt(i)->title, source.articles[i].title);
      EXPECT_EQ(text, Joined(source.articles[i])) << sample.file << " article " << i + 1;
    }
  }
}

TEST(Samples, NewspaperHasWhatReadersAndTestsNeed) {
  CVsaValReader r;
  ASSERT_TRUE(r.Load(rv::ProgramFolder() + "samples/RavikanSanomat.rvf"));
  EXPECT_GE(r.ArticleCount(), 30);
  EXPECT_EQ(r.Identity().dataFileCount, 2);
  EXPECT_TRUE(r.Table().Usable());
  int sections = 0;
  // Entries in menu 0 that are not articles count as sections.
  for (const MenuEntry& e : r.FindMenu(0)->entries) sections += !e.IsArticle();
  EXPECT_GE(sections, 4);
  size_t longest = 0;
  std::string all;
  for (int i = 0; i < r.ArticleCount(); ++i) {
    std::string text;
    ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(i), text));
    longest = std::max(longest, text.size());
    all += text;
  }
  EXPECT_GT(longest, 12000u);
  for (const char* needle : {"esim.", "mm.", "jne.", "5. toukokuuta", "\"", "JÄÄ SANELEE AIKATAULUN"}) {
    EXPECT_NE(all.find(needle), std::string::npos) << needle;
  }
  CVsaValReader workbook;
  ASSERT_TRUE(workbook.Load(rv::ProgramFolder() + "samples/Tyokirja.rvf"));
  EXPECT_EQ(workbook.Identity().kind, kWorkbookKind);
  // Only the second entry carries the workbook flag.
  EXPECT_TRUE(workbook.ArticleAt(1)->flags & kEntryWorkbook);
  EXPECT_FALSE(workbook.ArticleAt(0)->flags & kEntryWorkbook);
}

TEST(Samples, CliCatGivesTheExactTexts) {
  const std::string cli = rv::ProgramFolder() + "ravika-cli";
  for (const Sample& sample : kSamples) {
    const PackSource source = LoadSource(sample.source);
    for (size_t i = 0; i < source.articles.size(); ++i) {
      std::string out;
      const std::string command = cli + " cat " + rv::ProgramFolder() + "samples/" + sample.file +
                                  " " + std::to_string(i + 1) + (sample.dos ? " --dos" : "");
      ASSERT_EQ(RunCommand(command, out), 0) << command;
      EXPECT_EQ(out, Joined(source.articles[i])) << command;
    }
  }
}

TEST(Samples, CliCatReportsTheReadersError) {
  test::TempFolder dir;
  PackSource s = test::FlatSource({test::Article("A", {"a", "b"})});
  // Marking the first part as encrypted makes cat print the reader's error and exit with 1, the
  // same status as for the missing file below.
  s.articles[0].encryptedPart = 0;
  test::Pack(s, dir.File("k.rvf"));
  std::string out;
  const std::string cli = rv::ProgramFolder() + "ravika-cli";
  EXPECT_EQ(RunCommand(cli + " cat " + dir.File("k.rvf") + " 1 2>&1", out), 1);
  EXPECT_NE(out.find("tiedosto on kryptattu - ei voida purkaa"), std::string::npos) << out;
  EXPECT_EQ(RunCommand(cli + " cat " + dir.File("puuttuu.rvf") + " 1 2>&1", out), 1);
  EXPECT_NE(out.find("avaaminen epäonnistui"), std::string::npos) << out;
}

}  // namespace
}  // namespace ph
