/*
 * Checks ArchiveArticle, which copies one article from a loaded publication into a new
 * single-article control file. Each test packs a source into a temporary folder and loads it with
 * CVsaValReader. It then archives one entry and loads the result with a second reader to compare
 * identity, flags, title and text. The copy is written in UTF-8 under the archive header line, and
 * its entry carries kEntryArchived and points into the copy itself. A failure sets an error text
 * and creates no target, while a target that already exists keeps its content.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/base/atomic_file.h"
#include "core/pubfile/val_reader.h"
#include "support/publication_builder.h"

namespace ph {
namespace {

using test::Article;
using test::FlatSource;
using test::Pack;
using test::TempFolder;

TEST(ArchiveArticle, CopiesOneArticleWithItsPackedText) {
  TempFolder dir;
  // The second article is packed into data file lehti.002, and compression is forced, so the
  // archived text has to come from a packed chunk.
  PackSource s = FlatSource({Article("Eka", {"x"}), Article("Toinen juttu", {std::string(500, 'k') + " ääkköset", "toinen"}, 2)});
  s.compression = PackCompression::Always;
  s.identity.year = 2025;
  s.identity.month = 11;
  s.identity.day = 30;
  // With tx00 set, the data file holds a TX00 chunk, which the byte comparison at the end searches
  // for.
  s.articles[1].tx00 = true;
  Pack(s, dir.File("lehti.rvf"));
  CVsaValReader source;
  ASSERT_TRUE(source.Load(dir.File("lehti.rvf")));
  const MenuEntry& entry = *source.ArticleAt(1);
  std::string error;
  // The arguments after the target are the new subtitle, name and category, as the identity checks
  // below show.
  ASSERT_TRUE(ArchiveArticle(source, entry, dir.File("arkisto.rvf"), "Arkiston otsikko",
                             "Oma arkisto", 4, error)) << error;

  const std::string bytes = test::ReadAll(dir.File("arkisto.rvf"));
  // The copy opens with a fixed archive header line ending in CR LF and 0x1A.
  EXPECT_EQ(bytes.rfind("Unicode utf-8 urvf Ravikaohjelman ohjaintiedosto, arkistoitu Ravikasta\r\n\x1A", 0), 0u);
  CVsaValReader copy;
  ASSERT_TRUE(copy.Load(dir.File("arkisto.rvf"))) << copy.LastError();
  EXPECT_EQ(copy.Identity().kind, 1);
  EXPECT_EQ(copy.Identity().name, "Oma arkisto");
  EXPECT_EQ(copy.Identity().subtitle, "Arkiston otsikko");
  EXPECT_EQ(copy.Identity().category, 4);
  EXPECT_EQ(copy.Identity().year, 2025);
  EXPECT_EQ(copy.Identity().month, 11);
  EXPECT_EQ(copy.Identity().day, 30);
  // The copy refers to no data files, because the text now sits in the control file itself. So
  // tiednum below is 0 while the article number is kept.
  EXPECT_EQ(copy.Identity().dataFileCount, 0);
  // The PAK2 data is carried over unchanged.
  EXPECT_EQ(copy.Pak2Data(), source.Pak2Data());
  ASSERT_EQ(copy.ArticleCount(), 1);
  const MenuEntry& archived = *copy.ArticleAt(0);
  EXPECT_EQ(archived.flags, kEntryArticle | kEntryArchived);
  EXPECT_EQ(archived.title, "Toinen juttu");
  EXPECT_EQ(archived.tiednum, 0);
  EXPECT_EQ(archived.Articlenum, entry.Articlenum);
  EXPECT_EQ(copy.PublicationTitle(), "Arkiston otsikko");
  std::string original, copied;
  ASSERT_TRUE(source.ReadArticle(entry, original));
  ASSERT_TRUE(copy.ReadArticle(archived, copied)) << copy.LastError();
  EXPECT_EQ(copied, original);
  // The text chunk is the source's, byte for byte.
  const std::string data = test::ReadAll(dir.File("lehti.002"));
  // Everything from the TX00 tag to the end of the data file must equal everything from the
  // archived entry's position to the end of the copy. So the chunk is copied unchanged and is the
  // last thing in the copy.
  const std::string chunk = data.substr(data.find("TX00"));
  EXPECT_EQ(bytes.substr(archived.filepos), chunk);
}

// EXTS data travels with the article, and its entry gains kEntryExts. A source without PAK2 gives
// a copy without it.
TEST(ArchiveArticle, ExtsIsCarriedAndMarked) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"a"})});
  s.hasExts = true;
  s.exts = std::string(40, '\x5A');
  Pack(s, dir.File("lehti.rvf"));
  CVsaValReader source;
  ASSERT_TRUE(source.Load(dir.File("lehti.rvf")));
  std::string error;
  ASSERT_TRUE(ArchiveArticle(source, *source.ArticleAt(0), dir.File("a.rvf"), "M", "N", 1, error));
  CVsaValReader copy;
  ASSERT_TRUE(copy.Load(dir.File("a.rvf")));
  EXPECT_TRUE(copy.HasExts());
  EXPECT_EQ(copy.Exts()[0], 0x5A);
  EXPECT_EQ(copy.ArticleAt(0)->flags, kEntryArticle | kEntryExts | kEntryArchived);
  EXPECT_TRUE(copy.Pak2Data().empty());
}

// An 8-bit source is decoded to UTF-8 in the copy's titles and text, and the part attribute
// survives the move.
TEST(ArchiveArticle, EightBitSourceIsWrittenAsUtf8) {
  TempFolder dir;
  PackSource s = FlatSource({Article("Äänestys", {"Hyvää päivää €", "öljy"}, 1)}, PackEncoding::EightBit);
  s.compression = PackCompression::Always;
  s.articles[0].attribute = 3;
  Pack(s, dir.File("lehti.rvf"));
  CVsaValReader source;
  ASSERT_TRUE(source.Load(dir.File("lehti.rvf")));
  std::string error;
  ASSERT_TRUE(ArchiveArticle(source, *source.ArticleAt(0), dir.File("a.rvf"), "Äiti", "Nimi", 1, error)) << error;
  CVsaValReader copy;
  ASSERT_TRUE(copy.Load(dir.File("a.rvf")));
  EXPECT_FALSE(copy.IsEightBit());
  EXPECT_EQ(copy.ArticleAt(0)->title, "Äänestys");
  EXPECT_EQ(copy.PublicationTitle(), "Äiti");
  std::string text;
  ASSERT_TRUE(copy.ReadArticle(*copy.ArticleAt(0), text)) << copy.LastError();
  EXPECT_EQ(text, "Hyvää päivää €\nöljy");
  TextPart part;
  // ReadText returns the part with the attribute 3 that was set on the source article.
  ASSERT_TRUE(copy.ReadText(*copy.ArticleAt(0), nullptr, part));
  EXPECT_EQ(part.attribute, 3);
}

// The failures are tried in turn against one loaded source. After each failure the target must not
// exist.
TEST(ArchiveArticle, FailuresLeaveNoTarget) {
  TempFolder dir;
  Pack(FlatSource({Article("A", {"a"}, 1)}), dir.File("lehti.rvf"));
  CVsaValReader source;
  ASSERT_TRUE(source.Load(dir.File("lehti.rvf")));
  const MenuEntry entry = *source.ArticleAt(0);
  std::string error;

  MenuEntry wrongPlace = entry;
  wrongPlace.filepos = 0;  // the data file's header line, not a text chunk
  EXPECT_FALSE(ArchiveArticle(source, wrongPlace, dir.File("a.rvf"), "M", "N", 1, error));
  // A position that does not begin a TEXT or TX00 chunk gets its own error text.
  EXPECT_EQ(error, "Reading source file failed - no TEXT/TX00");
  EXPECT_FALSE(rv::FileExists(dir.File("a.rvf")));

  MenuEntry pastEnd = entry;
  // 1 << 20 lies past the end of the small data file, so the read fails with the plain message.
  pastEnd.filepos = 1u << 20;
  EXPECT_FALSE(ArchiveArticle(source, pastEnd, dir.File("a.rvf"), "M", "N", 1, error));
  EXPECT_EQ(error, "Reading source file failed");

  // A target inside a folder that does not exist fails at the write step, with a different
  // message.
  EXPECT_FALSE(ArchiveArticle(source, entry, dir.File("puuttuu/a.rvf"), "M", "N", 1, error));
  EXPECT_EQ(error, "Kohdetiedoston kirjoitus epaonnistui");

  // Removing data file 1, which holds the article, makes the read fail even though the source had
  // loaded.
  std::remove(dir.File("lehti.001").c_str());
  EXPECT_FALSE(ArchiveArticle(source, entry, dir.File("a.rvf"), "M", "N", 1, error));
  EXPECT_EQ(error, "Reading source file failed");
  EXPECT_FALSE(rv::FileExists(dir.File("a.rvf")));
}

TEST(ArchiveArticle, WriteFailureKeepsAnEarlierTarget) {
  TempFolder dir;
  Pack(FlatSource({Article("A", {"a"})}), dir.File("lehti.rvf"));
  ASSERT_TRUE(rv::WriteFileAtomically(dir.File("a.rvf"), "vanha"));
  CVsaValReader source;
  ASSERT_TRUE(source.Load(dir.File("lehti.rvf")));
  // The hook makes every write fail with ENOSPC. It is cleared right after the call so that later
  // tests can write.
  rv::AtomicFileWriter::SetWriteHookForTests([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  std::string error;
  const bool ok = ArchiveArticle(source, *source.ArticleAt(0), dir.File("a.rvf"), "M", "N", 1, error);
  rv::AtomicFileWriter::SetWriteHookForTests(nullptr);
  EXPECT_FALSE(ok);
  EXPECT_EQ(error, "Writing destination file failed");
  // The earlier target keeps its old content after the failed write.
  EXPECT_EQ(test::ReadAll(dir.File("a.rvf")), "vanha");
}

}  // namespace
}  // namespace ph
