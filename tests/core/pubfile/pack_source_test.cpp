/*
 * Checks LoadPackSource, which reads a text manifest into a PackSource, and PackPublication, which
 * writes that source out as a publication. The manifest has key lines for the identity and
 * indented menu, article, link and chunk lines that build the menu tree. Options follow "|"
 * separators, and an article's text file is split into parts. The packed result is loaded with
 * CVsaValReader to check the data file count, article numbers, text and link targets. Mistakes are
 * reported with their manifest line, and an 8-bit pack refuses characters it cannot map.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/base/atomic_file.h"
#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"
#include "support/publication_builder.h"

namespace ph {
namespace {

using test::TempFolder;

void Write(const std::string& path, const std::string& text) {
  ASSERT_TRUE(rv::WriteFileAtomically(path, text));
}

TEST(PackSource, ManifestBuildsTheTreeLinksAndOptions) {
  TempFolder dir;
  // Without options, lines are trimmed and joined with single spaces into one part. Any run of
  // blank lines ends a part, which gives three parts here.
  Write(dir.File("a.txt"), "Otsikko\n\nEka rivi\n  jatkuu  \n\n\n\nToka\n");
  // The file starts with a UTF-8 byte order mark, which is dropped. With the lines option, each
  // line becomes a part, empty lines included.
  Write(dir.File("b.txt"), "\xEF\xBB\xBFrivi 1\n\nrivi 3");
  // Indentation nests items under menus. data=2 on Osasto gives its article Toka data file 2. The
  // chunk follows Osasto's lines, and "@main" labels the main menu for the link.
  Write(dir.File("julkaisu.txt"),
        "# kommentti\n"
        "kind: 5\nname: Nimi\nsubtitle: Ali\ncategory: 2\ndate: 2026-12-13\n"
        "exts: 0102\n"
        "menu Pää @main\n"
        "  article Eka | a.txt\n"
        "  menu Osasto | data=2\n"
        "    article Toka | b.txt | lines workbook tx00 attr=9\n"
        "    link Takaisin > @main\n"
        "  chunk ABCD 00ff\n"
        "  article Kolmas | a.txt | data=0 num=40\n"
        "trailing-chunk TPAK\n");
  PackSource s;
  std::string error;
  ASSERT_TRUE(LoadPackSource(dir.File("julkaisu.txt"), s, error)) << error;
  EXPECT_EQ(s.identity.kind, 5);
  EXPECT_EQ(s.identity.day, 13);
  EXPECT_TRUE(s.hasExts);
  ASSERT_EQ(s.articles.size(), 3u);
  EXPECT_EQ(s.articles[0].parts, (std::vector<std::string>{"Otsikko", "Eka rivi jatkuu", "Toka"}));
  EXPECT_EQ(s.articles[1].parts, (std::vector<std::string>{"rivi 1", "", "rivi 3"}));
  EXPECT_EQ(s.articles[1].dataFile, 2);
  // Of Toka's options, only workbook lands in extraFlags.
  EXPECT_EQ(s.articles[1].extraFlags, kEntryWorkbook);
  EXPECT_EQ(s.articles[2].dataFile, 0);
  EXPECT_EQ(s.articles[2].articleNum, 40);
  ASSERT_EQ(s.chunks.size(), 1u);
  // The chunk follows menu 1, Osasto, so it is placed after that menu. Its hex text 00ff becomes
  // two bytes.
  EXPECT_EQ(s.chunks[0].afterMenu, 1);
  EXPECT_EQ(s.chunks[0].data, std::string("\x00\xff", 2));

  ASSERT_TRUE(PackPublication(s, dir.File("out.rvf"), error)) << error;
  CVsaValReader r;
  ASSERT_TRUE(r.Load(dir.File("out.rvf"))) << r.LastError();
  // Only data file 2 is used, and the identity counts 2 data files.
  EXPECT_EQ(r.Identity().dataFileCount, 2);
  ASSERT_EQ(r.ArticleCount(), 3);
  EXPECT_EQ(r.ArticleAt(2)->Articlenum, 40);
  std::string text;
  ASSERT_TRUE(r.ReadArticle(*r.ArticleAt(1), text)) << r.LastError();
  EXPECT_EQ(text, "rivi 1\n\nrivi 3");
  // entries[1] of the main menu is the Osasto submenu, and its filepos is the key FindMenu looks
  // up.
  const Menu* section = r.FindMenu(r.FindMenu(0)->entries[1].filepos);
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->entries[1].title, "Takaisin");
  // The link back to @main resolves to position 0, where FindMenu finds the main menu.
  EXPECT_EQ(section->entries[1].filepos, 0u);
}

// Each error text names the manifest line it comes from, except the check for no articles, which
// covers the whole file.
TEST(PackSource, MistakesAreNamedWithTheirLine) {
  struct Case {
    const char* manifest;
    const char* expected;
  } cases[] = {
      {"väri: sininen\n", "line 1: unknown key"},
      {"menu A\n  link B > @ei\n", "line 2: unknown menu label @ei"},
      {"menu A\narticle B | a.txt\n", "line 2: an article outside every menu"},
      {"menu A\n  article B | puuttuu.txt\n", "line 2: cannot read"},
      {"menu A\n  article B | a.txt | lentävä\n", "line 2: unknown article option"},
      {"date: 2026-13-01\n", "line 1: date is YYYY-MM-DD"},
      {"menu A\n", "no articles"},
  };
  TempFolder dir;
  Write(dir.File("a.txt"), "teksti");
  for (const Case& c : cases) {
    Write(dir.File("m.txt"), c.manifest);
    PackSource s;
    std::string error;
    EXPECT_FALSE(LoadPackSource(dir.File("m.txt"), s, error)) << c.manifest;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

TEST(PackSource, EightBitRefusesCharactersOutsideTheTable) {
  TempFolder dir;
  // The closing quotation marks have no byte in the 8-bit table. The error names the article and
  // the code point, and no file is left behind.
  PackSource s = test::FlatSource({test::Article("Lainaus", {"hyvä", "\xE2\x80\x9Dlainaus\xE2\x80\x9D"})},
                                  PackEncoding::EightBit);
  std::string error;
  EXPECT_FALSE(PackPublication(s, dir.File("a.rvf"), error));
  EXPECT_NE(error.find("Lainaus"), std::string::npos) << error;
  EXPECT_NE(error.find("U+201D"), std::string::npos) << error;
  EXPECT_FALSE(rv::FileExists(dir.File("a.rvf")));
  // The same text packs as UTF-8.
  s.encoding = PackEncoding::Utf8;
  EXPECT_TRUE(PackPublication(s, dir.File("a.rvf"), error)) << error;
}

}  // namespace
}  // namespace ph
