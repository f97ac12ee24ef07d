/*
 * Checks how CVsaValReader loads a control file: the header line, the ALKU identity, and menus
 * walked from the main menu into an article list. It also checks the error text given for each
 * refusal. Each test packs a publication into a temporary folder, loads it, and reads titles,
 * identity and article text back. Damaged files are made by cutting or patching the bytes of a
 * good file. A reader whose load fails is left empty, and a later load of a good file on the same
 * object succeeds.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/base/atomic_file.h"
#include "core/pubfile/chunk_writer.h"
#include "core/pubfile/val_reader.h"
#include "support/publication_builder.h"

namespace ph {
namespace {

using test::Article;
using test::ArticleItem;
using test::FlatSource;
using test::MenuItem;
using test::Pack;
using test::TempFolder;

// The text LastError holds after a file at path is refused for its format.
std::string FormatError(const std::string& path) {
  return "Tiedoston " + path + " lukeminen epäonnistui - huono formaatti.";
}

// Article titles in the order the reader lists them.
std::vector<std::string> Titles(const CVsaValReader& r) {
  std::vector<std::string> out;
  for (int i = 0; i < r.ArticleCount(); ++i) out.push_back(r.ArticleAt(i)->title);
  return out;
}

// A counted string is a length byte, then the bytes, padded to an even total. "" takes 1 + 1 pad =
// 2, "abcd" takes 1 + 4 + 1 pad = 6, "abcde" takes 1 + 5 = 6, and 255 x's take 1 + 255 = 256.
TEST(ControlFile, CountedStringsTakeAnEvenNumberOfBytes) {
  struct Case {
    std::string text;
    size_t bytes;
  } cases[] = {{"", 2}, {"abcd", 6}, {"abcde", 6}, {std::string(255, 'x'), 256}};
  for (const Case& c : cases) {
    ChunkWriter w;
    w.CountedString(c.text, true);
    EXPECT_EQ(w.Size(), c.bytes) << c.text.size();
  }
  // A UTF-8 text over 255 bytes is cut before a whole character, never inside one.
  std::string longUtf8 = "a";
  // One 'a' and 130 two-byte ä make 261 bytes. A cut at 255 would split the 128th ä, so the length
  // stays 255: 'a' plus 127 ä is 1 + 254 = 255. Index 255 is then the second byte of the last ä.
  for (int i = 0; i < 130; ++i) longUtf8 += "ä";
  ChunkWriter cut;
  cut.CountedString(longUtf8, true);
  EXPECT_EQ(static_cast<unsigned char>(cut.Bytes()[0]), 255);
  EXPECT_EQ(static_cast<unsigned char>(cut.Bytes()[255]), 0xA4);  // last byte of an ä
}

TEST(ControlFile, ReadsIdentityMenusAndTitlesAsUtf8) {
  TempFolder dir;
  PackSource s = FlatSource({Article("Ääkköset ÅÖ €", {"x"})});
  s.identity.name = "Nimi abcd";  // 9 bytes: no pad
  s.identity.subtitle = "Alaotsikko é";
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"))) << r.LastError();
  EXPECT_FALSE(r.IsEightBit());
  EXPECT_EQ(r.Identity().kind, 1);
  EXPECT_EQ(r.Identity().name, "Nimi abcd");
  EXPECT_EQ(r.Identity().subtitle, "Alaotsikko é");
  EXPECT_EQ(r.Identity().year, 2026);
  EXPECT_EQ(r.Identity().month, 2);
  EXPECT_EQ(r.Identity().day, 1);
  EXPECT_EQ(r.Identity().dataFileCount, 0);
  EXPECT_EQ(r.PublicationTitle(), "Pääsivu");
  EXPECT_EQ(Titles(r), std::vector<std::string>{"Ääkköset ÅÖ €"});
  // The kept header line ends with its 0x1A end mark.
  EXPECT_EQ(r.HeaderLine().back(), '\x1A');
}

TEST(ControlFile, EightBitFileReadsThroughTheTable) {
  TempFolder dir;
  PackSource s = FlatSource({Article("ä €", {"x"})}, PackEncoding::EightBit);
  Pack(s, dir.File("a.rvf"));
  const std::string bytes = test::ReadAll(dir.File("a.rvf"));
  EXPECT_NE(bytes.find("\x84 \xD0"), std::string::npos);  // written as table bytes
  // An 8-bit file does not carry the UTF-8 marker in its header.
  EXPECT_EQ(bytes.find("Unicode utf-8 urvf"), std::string::npos);
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"))) << r.LastError();
  EXPECT_TRUE(r.IsEightBit());
  EXPECT_EQ(r.ArticleAt(0)->title, "ä €");
  EXPECT_EQ(r.PublicationTitle(), "Pääsivu");
}

// A two-section file holds an 8-bit section at offset 0 and a UTF-8 section at SectionOffset. A
// normal reader takes the UTF-8 section, and a dos reader takes the first one, whose header
// carries the urvf= offset.
TEST(ControlFile, TwoSectionFileReadsItsUtf8SectionUnlessDos) {
  TempFolder dir;
  PackSource s = FlatSource({Article("Yksi", {"ä"}, 1), Article("Kaksi", {"ö"})},
                            PackEncoding::TwoSection);
  Pack(s, dir.File("a.rvf"));
  CVsaValReader utf8;
  ASSERT_TRUE(utf8.Load(dir.File("a.rvf"))) << utf8.LastError();
  EXPECT_FALSE(utf8.IsEightBit());
  EXPECT_GT(utf8.SectionOffset(), 0);
  EXPECT_EQ(utf8.HeaderLine().rfind("Unicode utf-8 urvf", 0), 0u);

  CVsaValReader dos;
  dos.SetDosMode(true);
  ASSERT_TRUE(dos.Load(dir.File("a.rvf"))) << dos.LastError();
  EXPECT_TRUE(dos.IsEightBit());
  EXPECT_EQ(dos.SectionOffset(), 0);
  EXPECT_NE(dos.HeaderLine().find("urvf="), std::string::npos);

  // Both sections lead to the same text, so articles read alike from either section.
  for (CVsaValReader* r : {&utf8, &dos}) {
    std::string a, b;
    ASSERT_TRUE(r->ReadArticle(*r->ArticleAt(0), a)) << r->LastError();
    ASSERT_TRUE(r->ReadArticle(*r->ArticleAt(1), b)) << r->LastError();
    EXPECT_EQ(a, "ä");
    EXPECT_EQ(b, "ö");
  }
}

TEST(ControlFile, DefaultDosModeReachesNewReaders) {
  // SetDefaultDosMode takes effect when a reader is constructed. A reader built while it was set
  // keeps dos mode after it is cleared.
  CVsaValReader::SetDefaultDosMode(true);
  CVsaValReader r;
  CVsaValReader::SetDefaultDosMode(false);
  EXPECT_TRUE(r.DosMode());
  EXPECT_FALSE(CVsaValReader().DosMode());
}

// The length stored for ALKU must equal the size of its fields exactly. Longer or shorter is
// refused with the plain format error.
TEST(ControlFile, AlkuLengthMustMatchItsFields) {
  TempFolder dir;
  for (int delta : {1, -1, 2}) {
    PackSource s = FlatSource({Article("A", {"x"})});
    s.alkuLengthDelta = delta;
    const std::string path = dir.File("alku" + std::to_string(delta + 5) + ".rvf");
    Pack(s, path);
    CVsaValReader r;
    EXPECT_FALSE(r.Load(path)) << delta;
    EXPECT_FALSE(r.IsLoaded());
    EXPECT_EQ(r.LastError(), FormatError(path));
  }
}

// A TPAK among the menus, whether before them or after the main menu, is refused with a second
// line naming the old packing.
TEST(ControlFile, OldPackingRefusesWithTwoLines) {
  TempFolder dir;
  for (int after : {-1, 0}) {
    PackSource s = FlatSource({Article("A", {"x"})});
    s.chunks.push_back(PackChunk{"TPAK", "ab", after});
    const std::string path = dir.File("tpak" + std::to_string(after + 1) + ".rvf");
    Pack(s, path);
    CVsaValReader r;
    EXPECT_FALSE(r.Load(path));
    EXPECT_EQ(r.LastError(), FormatError(path) + "\nVanha pakkaustapa - ei tueta.");
  }
}

// Reading stops at the first text, so a TPAK and a garbage PVAL placed after it neither fail the
// load nor add articles.
TEST(ControlFile, ChunksAfterTheFirstTextAreNeverRead) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"x"})});
  s.trailingChunks.push_back(PackChunk{"TPAK", "", -1});
  s.trailingChunks.push_back(PackChunk{"PVAL", "garbage", -1});
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"))) << r.LastError();
  EXPECT_EQ(r.ArticleCount(), 1);
}

TEST(ControlFile, UnknownChunksAndTheLastPositionTrailerAreSkipped) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"x"}), Article("B", {"y"})});
  s.menus[0].items = {ArticleItem(0), MenuItem(1)};
  s.menus.push_back(PackMenu{"Ali", {ArticleItem(1)}});
  // Unknown chunks before the menus, after the main menu and after the submenu are skipped by
  // their length.
  s.chunks = {{"XXXX", "odd", -1}, {"ABCD", std::string(10, 'z'), 0}, {"RVBM", "12", 1}};
  s.hasExts = true;
  s.exts = "ext";
  Pack(s, dir.File("a.rvf"));
  // A trailer framed like a chunk appended at the very end, after the text.
  std::string bytes = test::ReadAll(dir.File("a.rvf"));
  // A four-byte tag, a little-endian length of 4, then 4 bytes.
  bytes += std::string("RVBM\x04\0\0\0abcd", 12);
  ASSERT_TRUE(rv::WriteFileAtomically(dir.File("a.rvf"), bytes));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"))) << r.LastError();
  EXPECT_EQ(Titles(r), (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(r.HasExts());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.Exts()), 3), "ext");
  // Exts reads as 40 bytes: the 3 stored bytes, then zero fill up to index 39.
  EXPECT_EQ(r.Exts()[39], 0);
}

// With no menus, the file is one article under a menu titled VALNIMI at position 0. Its entry
// points at the text position and has article number 0.
TEST(ControlFile, SingleArticleFileOpensUnderVALNIMI) {
  TempFolder dir;
  PackSource s = FlatSource({Article("Ainoa", {"Teksti", "toinen"})});
  s.menus.clear();
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"))) << r.LastError();
  EXPECT_TRUE(r.IsSingleArticle());
  ASSERT_EQ(r.ArticleCount(), 1);
  ASSERT_NE(r.FindMenu(0), nullptr);
  EXPECT_EQ(r.FindMenu(0)->title, "VALNIMI");
  EXPECT_EQ(r.PublicationTitle(), "VALNIMI");
  const MenuEntry& e = *r.ArticleAt(0);
  EXPECT_EQ(e.flags, kEntryArticle);
  EXPECT_EQ(e.filepos, r.TextPosition());
  EXPECT_EQ(e.Articlenum, 0);
  std::string text;
  ASSERT_TRUE(r.ReadArticle(e, text)) << r.LastError();
  EXPECT_EQ(text, "Teksti\ntoinen");
}

TEST(ControlFile, SharedAndLoopingSubmenusListEachArticleOnce) {
  TempFolder dir;
  // Each article is listed once, even though Yksi is reached three times and the menus link back
  // to the main menu and to each other.
  PackSource s = FlatSource({Article("A", {"a"}), Article("B", {"b"}), Article("C", {"c"})});
  // main: A, sub1, sub1 again, sub2; sub1: B, back to main; sub2: C, sub1.
  s.menus[0].items = {ArticleItem(0), MenuItem(1), MenuItem(1, "Sama uudelleen"), MenuItem(2)};
  s.menus.push_back(PackMenu{"Yksi", {ArticleItem(1), MenuItem(0, "Takaisin")}});
  s.menus.push_back(PackMenu{"Kaksi", {ArticleItem(2), MenuItem(1)}});
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"))) << r.LastError();
  EXPECT_EQ(Titles(r), (std::vector<std::string>{"A", "B", "C"}));
  const Menu* main = r.FindMenu(0);
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(main->entries.size(), 4u);
  // Two items naming the same menu share its position. The second item keeps its own title, and
  // its tiednum and Articlenum are 0.
  EXPECT_EQ(main->entries[1].filepos, main->entries[2].filepos);
  const Menu* sub = r.FindMenu(main->entries[1].filepos);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->title, "Yksi");
  // The link back to the main menu is stored as position 0.
  EXPECT_EQ(sub->entries[1].filepos, 0u);
  EXPECT_EQ(main->entries[2].title, "Sama uudelleen");
  EXPECT_EQ(main->entries[2].tiednum, 0);
  EXPECT_EQ(main->entries[2].Articlenum, 0);
}

// With the main menu written as VALI, the menu is still loaded but no article is listed. The
// publication title then falls back to the identity subtitle.
TEST(ControlFile, WithoutMainMenuTheArticleListIsEmpty) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"a"})});
  s.mainMenuAsVali = true;
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"))) << r.LastError();
  EXPECT_EQ(r.Menus().size(), 1u);
  EXPECT_EQ(r.ArticleCount(), 0);
  EXPECT_EQ(r.PublicationTitle(), "Testilehti 1.2.2026");
  EXPECT_FALSE(r.IsSingleArticle());
}

// Articles are collected only by walking from the main menu. A menu that nothing links to is
// loaded, but its article is not listed.
TEST(ControlFile, MenusOnlyReachedFromUnwalkedMenusAreLeftOut) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"a"}), Article("Irrallaan", {"b"})});
  s.menus[0].items = {ArticleItem(0)};
  s.menus.push_back(PackMenu{"Irrallinen", {ArticleItem(1)}});
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf")));
  EXPECT_EQ(Titles(r), std::vector<std::string>{"A"});
  EXPECT_EQ(r.Menus().size(), 2u);
}

// Passing true loads only up to the identity and skips the menus, so a TPAK that would refuse a
// full load goes unnoticed. DataFileCount reads the same count from the path alone.
TEST(ControlFile, HeaderOnlyStopsAfterTheIdentity) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"a"}, 3)});
  s.chunks.push_back(PackChunk{"TPAK", "", -1});  // would refuse a full load
  Pack(s, dir.File("a.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("a.rvf"), true)) << r.LastError();
  EXPECT_EQ(r.Identity().dataFileCount, 3);
  EXPECT_EQ(r.ArticleCount(), 0);
  EXPECT_EQ(DataFileCount(dir.File("a.rvf")), 3);
  EXPECT_FALSE(r.Load(dir.File("a.rvf")));
}

// Before each damaged file, the reader loads a good one. The failure must then clear everything:
// not loaded, no articles, no menus.
TEST(ControlFile, DamagedFilesAreRefusedAndTheNextLoadStartsClean) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"a"})});
  Pack(s, dir.File("good.rvf"));
  const std::string good = test::ReadAll(dir.File("good.rvf"));
  const size_t alku = good.find("ALKU");
  const size_t pval = good.find("PVAL");
  // The cases cut the good file at offsets of its ALKU and PVAL tags, or splice in chunks whose
  // lengths run past the end of the file or of their own data.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"no header end", "Unicode utf-8 urvf ei loppumerkkia"},
      {"header only", good.substr(0, alku)},
      {"first chunk not ALKU", good.substr(0, alku) + "PVAL" + good.substr(alku + 4)},
      {"cut inside ALKU", good.substr(0, alku + 12)},
      {"cut inside a menu", good.substr(0, pval + 14)},
      {"menu one byte long", good.substr(0, pval + 4) + std::string("\x0b\0\0\0", 4) +
                                 good.substr(pval + 8)},
      {"section offset past the end", "Ravikaohjelman urvf=99999\r\n\x1A"},
      {"PAK2 longer than the file", good.substr(0, pval) + std::string("PAK2\x00\x04\0\0\x01\0", 10)},
      {"EXTS cut short", good.substr(0, pval) + std::string("EXTS\x28\0\0\0", 8) + std::string(39, 'e')},
  };
  for (const Case& c : cases) {
    const std::string path = dir.File("bad.rvf");
    ASSERT_TRUE(rv::WriteFileAtomically(path, c.bytes));
    CVsaValReader r;
    ASSERT_TRUE(r.Load(dir.File("good.rvf")));
    EXPECT_FALSE(r.Load(path)) << c.name;
    EXPECT_EQ(r.LastError(), FormatError(path)) << c.name;
    EXPECT_FALSE(r.IsLoaded()) << c.name;
    EXPECT_EQ(r.ArticleCount(), 0) << c.name;
    EXPECT_TRUE(r.Menus().empty()) << c.name;
    EXPECT_TRUE(r.Load(dir.File("good.rvf"))) << c.name;
    EXPECT_EQ(r.ArticleCount(), 1) << c.name;
  }
}

// Failing to open a file, including a folder, gives a different text from a format error.
// DataFileCount returns -1.
TEST(ControlFile, MissingFileGivesTheOpenError) {
  CVsaValReader r;
  EXPECT_FALSE(r.Load("/nonexistent/lehti.rvf"));
  EXPECT_EQ(r.LastError(), "Tiedoston /nonexistent/lehti.rvf avaaminen epäonnistui.");
  EXPECT_FALSE(r.Load("/"));
  EXPECT_EQ(r.LastError(), "Tiedoston / avaaminen epäonnistui.");
  EXPECT_EQ(DataFileCount("/nonexistent/lehti.rvf"), -1);
}

// LastError is cut by characters, not bytes: each ä counts once, and exactly 127 characters
// remain.
TEST(ControlFile, ErrorTextIsCutTo127Characters) {
  CVsaValReader r;
  const std::string path = "/nonexistent/" + std::string(60, 'x') + std::string("ää") +
                           std::string(100, 'y') + ".rvf";
  EXPECT_FALSE(r.Load(path));
  size_t characters = 0;
  // Counts every byte that is not a UTF-8 continuation byte, which is one per character.
  for (unsigned char c : r.LastError()) characters += (c & 0xC0) != 0x80;
  EXPECT_EQ(characters, 127u);
}

// Data file 0 is the control file itself, read at the section offset plus the entry's position.
// Any other number names a file whose extension is that number in three digits.
TEST(ControlFile, DataFilePathNamesTheNumberedFile) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"a"}), Article("B", {"b"}, 12)}, PackEncoding::TwoSection);
  Pack(s, dir.File("lehti.rvf"));
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("lehti.rvf")));
  std::string path;
  int64_t offset = 0;
  ASSERT_TRUE(r.DataFilePath(*r.ArticleAt(0), path, offset));
  EXPECT_EQ(path, dir.File("lehti.rvf"));
  EXPECT_EQ(offset, r.SectionOffset() + r.ArticleAt(0)->filepos);
  ASSERT_TRUE(r.DataFilePath(*r.ArticleAt(1), path, offset));
  EXPECT_EQ(path, dir.File("lehti.012"));
  EXPECT_EQ(r.PathWithoutExtension(), dir.File("lehti"));
}

// In these cases, "dokumentti" marks a document. A header naming Windows Ravika without
// "ohjaintiedosto", or one starting "Arkistoitu artikkeli", counts as archived.
TEST(ControlFile, ClassifyHeader) {
  struct Case {
    const char* header;
    bool isDocument, isArchived;
  } cases[] = {
      {"Unicode utf-8 urvf Ravikaohjelman ohjaintiedosto, Windows Ravika", false, false},
      {"Unicode utf-8 urvf Ravikaohjelman dokumentti", true, false},
      {"Unicode utf-8 urvf Windows Ravika", false, true},
      {"Unicode utf-8 urvf Arkistoitu artikkeli, Ravikaohjelman dokumentti", true, true},
      {"Unicode utf-8 urvf lehti", false, false},
  };
  TempFolder dir;
  for (const Case& c : cases) {
    PackSource s = FlatSource({Article("A", {"a"})});
    s.header = c.header;
    Pack(s, dir.File("h.rvf"));
    CVsaValReader r;
    ASSERT_TRUE(r.Load(dir.File("h.rvf"))) << c.header;
    EXPECT_EQ(r.ClassifyHeader().isDocument, c.isDocument) << c.header;
    EXPECT_EQ(r.ClassifyHeader().isArchived, c.isArchived) << c.header;
  }
}

// MuodostaValNimi replaces the last extension with n padded to three digits, using more digits
// when n needs them. It fails when the file name itself has no extension.
TEST(PublicationFiles, NamesAndKinds) {
  struct NameCase {
    const char* path;
    unsigned n;
    const char* expected;  // nullptr: fails
  } names[] = {
      {"/lehdet/ravikka.rvf", 1, "/lehdet/ravikka.001"},
      {"/lehdet/a.b.val", 12, "/lehdet/a.b.012"},
      {"lehti.rvf", 1234, "lehti.1234"},
      {"/lehdet/ilman_paatetta", 1, nullptr},
      {"/home/u/.local/lehti", 1, nullptr},  // a dot in a folder is not an extension
  };
  for (const NameCase& c : names) {
    std::string out;
    EXPECT_EQ(MuodostaValNimi(c.path, c.n, out), c.expected != nullptr) << c.path;
    if (c.expected != nullptr) {
      EXPECT_EQ(out, c.expected);
    }
  }
  // The match is on .rvf or .val in any letter case, and only as the last extension.
  EXPECT_TRUE(IsPublicationFile("/a/b.rvf"));
  EXPECT_TRUE(IsPublicationFile("/a/B.VAL"));
  EXPECT_TRUE(IsPublicationFile("x.Rvf"));
  EXPECT_FALSE(IsPublicationFile("/a/b.txt"));
  EXPECT_FALSE(IsPublicationFile("/a/rvf"));
  EXPECT_FALSE(IsPublicationFile("/a/b.rvf.001"));
}

// Data files 1 and 3 and the control file are removed. p.004 lies beyond the three data files the
// publication counts, so it stays. A second call fails because the control file is already gone.
TEST(PublicationFiles, RemoveDeletesDataFilesThenTheControlFile) {
  TempFolder dir;
  PackSource s = FlatSource({Article("A", {"a"}, 1), Article("B", {"b"}, 3)});
  Pack(s, dir.File("p.rvf"));
  ASSERT_TRUE(rv::WriteFileAtomically(dir.File("p.004"), "not ours"));
  ASSERT_TRUE(rv::FileExists(dir.File("p.001")));
  ASSERT_EQ(std::remove(dir.File("p.002").c_str()), 0);  // a missing one is no failure
  EXPECT_TRUE(RemovePublicationFiles(dir.File("p.rvf")));
  for (const char* name : {"p.rvf", "p.001", "p.003"}) EXPECT_FALSE(rv::FileExists(dir.File(name)));
  EXPECT_TRUE(rv::FileExists(dir.File("p.004")));
  EXPECT_FALSE(RemovePublicationFiles(dir.File("p.rvf")));
}

}  // namespace
}  // namespace ph
