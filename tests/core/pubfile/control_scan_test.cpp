// The library's quick check of a control file must refuse exactly what a full load refuses and
// read the same header, identity and title.
#include <string>

#include <gtest/gtest.h>

#include "core/base/atomic_file.h"
#include "core/pubfile/control_scan.h"
#include "support/publication_builder.h"
#include "core/pubfile/val_reader.h"

namespace ph {
namespace {

using test::Article;
using test::ArticleItem;
using test::FlatSource;
using test::MenuItem;
using test::Pack;
using test::TempFolder;

// Packs the source into src.rvf and returns its bytes. Each call overwrites the same file.
std::string Packed(TempFolder& dir, const PackSource& s) {
  Pack(s, dir.File("src.rvf"));
  return test::ReadAll(dir.File("src.rvf"));
}

TEST(ControlFileScan, AgreesWithAFullLoad) {
  TempFolder dir;
  const std::string good = Packed(dir, FlatSource({Article("A", {"a"})}));
  const size_t alku = good.find("ALKU");
  // The offsets of the ALKU tag and the first PVAL tag, where the damaged cases below cut or patch
  // the good file.
  const size_t pval = good.find("PVAL");

  PackSource noMenus = FlatSource({Article("Ainoa", {"Teksti"})});
  // With no menus, the file holds a single article.
  noMenus.menus.clear();
  PackSource valiOnly = FlatSource({Article("A", {"a"})});
  valiOnly.mainMenuAsVali = true;
  PackSource sub = FlatSource({Article("A", {"x"}), Article("B", {"y"})});
  sub.menus[0].items = {ArticleItem(0), MenuItem(1)};
  sub.menus.push_back(PackMenu{"Ali", {ArticleItem(1)}});
  // The unknown chunks are placed before the menus (-1) and after the main menu (0); both readers
  // must skip them by their length.
  sub.chunks = {{"XXXX", "odd", -1}, {"ABCD", std::string(10, 'z'), 0}};
  sub.hasExts = true;
  sub.exts = "ext";
  PackSource tpak = FlatSource({Article("A", {"x"})});
  // A TPAK among the menus makes a full load refuse the file, so the scan must refuse it too.
  tpak.chunks.push_back(PackChunk{"TPAK", "ab", 0});
  PackSource trailing = FlatSource({Article("A", {"x"})});
  // Placed after the text, the TPAK is never read, so both readers accept the file.
  trailing.trailingChunks.push_back(PackChunk{"TPAK", "", -1});
  PackSource alkuLong = FlatSource({Article("A", {"x"})});
  alkuLong.alkuLengthDelta = 1;

  // "cut after a menu" keeps the first menu whole: its 8-byte frame plus the length taken from the
  // low length byte, and three more bytes. The other damaged cases cut the file or splice in
  // chunks whose lengths run past the end.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"good", good},
      {"8-bit", Packed(dir, FlatSource({Article("ä €", {"x"})}, PackEncoding::EightBit))},
      {"two sections", Packed(dir, FlatSource({Article("Yksi", {"ä"})}, PackEncoding::TwoSection))},
      {"no menus", Packed(dir, noMenus)},
      {"main menu as VALI", Packed(dir, valiOnly)},
      {"submenu, unknown chunks, EXTS", Packed(dir, sub)},
      {"TPAK", Packed(dir, tpak)},
      {"TPAK after the text", Packed(dir, trailing)},
      {"ALKU one byte long", Packed(dir, alkuLong)},
      {"empty", ""},
      {"no header end", "Unicode utf-8 urvf ei loppumerkkia"},
      {"header only", good.substr(0, alku)},
      {"first chunk not ALKU", good.substr(0, alku) + "PVAL" + good.substr(alku + 4)},
      {"cut inside ALKU", good.substr(0, alku + 12)},
      {"cut inside a menu", good.substr(0, pval + 14)},
      {"cut after a menu", good.substr(0, pval + 8 + (good[pval + 4] & 0xFF) + 3)},
      {"menu one byte long", good.substr(0, pval + 4) + std::string("\x0b\0\0\0", 4) + good.substr(pval + 8)},
      {"section offset past the end", "Ravikaohjelman urvf=99999\r\n\x1A"},
      {"section offset negative", "Ravikaohjelman urvf=-5\r\n\x1A"},
      {"PAK2 longer than the file", good.substr(0, pval) + std::string("PAK2\x00\x04\0\0\x01\0", 10)},
      {"EXTS cut short", good.substr(0, pval) + std::string("EXTS\x28\0\0\0", 8) + std::string(39, 'e')},
      {"EXTS then a menu", good.substr(0, pval) + std::string("EXTS\x02\0\0\0", 8) +
                               std::string(40, 'e') + good.substr(pval)},
  };
  // Each case runs with and without dos mode, because a two-section file is read from a different
  // section in each mode.
  for (bool dos : {false, true}) {
    for (const Case& c : cases) {
      const std::string path = dir.File("case.rvf");
      ASSERT_TRUE(rv::WriteFileAtomically(path, c.bytes));
      CVsaValReader reader;
      reader.SetDosMode(dos);
      const bool loaded = reader.Load(path);
      ControlFileFacts facts;
      // ScanBytes is called on the class and works on the bytes alone, with no file.
      const bool scanned = CControlFileScanner::ScanBytes(
          reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), dos, facts);
      // Refusal must match exactly. The details are compared only when both readers accept.
      EXPECT_EQ(scanned, loaded) << c.name << (dos ? " -dos" : "");
      if (!loaded || !scanned) continue;
      EXPECT_EQ(facts.header, reader.HeaderLine()) << c.name;
      EXPECT_EQ(facts.identity.name, reader.Identity().name) << c.name;
      EXPECT_EQ(facts.identity.subtitle, reader.Identity().subtitle) << c.name;
      EXPECT_EQ(facts.identity.year, reader.Identity().year) << c.name;
      EXPECT_EQ(facts.identity.category, reader.Identity().category) << c.name;
      EXPECT_EQ(facts.identity.dataFileCount, reader.Identity().dataFileCount) << c.name;
      EXPECT_EQ(facts.publicationTitle, reader.PublicationTitle()) << c.name;
    }
  }
}

// Scan reads the file from disk and also reports its size and modification time in nanoseconds.
TEST(ControlFileScan, ReadsTheFileWithItsSizeAndTime) {
  TempFolder dir;
  const std::string bytes = Packed(dir, FlatSource({Article("A", {"a"})}));
  CControlFileScanner scanner;
  ControlFileFacts facts;
  ASSERT_TRUE(scanner.Scan(dir.File("src.rvf"), facts));
  EXPECT_EQ(facts.size, static_cast<int64_t>(bytes.size()));
  EXPECT_GT(facts.mtimeNs, 0);
  EXPECT_EQ(facts.publicationTitle, "Pääsivu");
  // A missing file and a folder are refused without a size; the buffer of a larger file
  // read before does not leak into a smaller one.
  EXPECT_FALSE(scanner.Scan(dir.File("puuttuu.rvf"), facts));
  EXPECT_EQ(facts.size, -1);
  // dir.File("") names the temporary folder itself.
  EXPECT_FALSE(scanner.Scan(dir.File(""), facts));
  // The file is cut inside ALKU. It is refused, yet size still holds its own length, not the
  // length of the file scanned before.
  ASSERT_TRUE(rv::WriteFileAtomically(dir.File("short.rvf"), bytes.substr(0, bytes.find("ALKU") + 12)));
  EXPECT_FALSE(scanner.Scan(dir.File("short.rvf"), facts));
  EXPECT_EQ(facts.size, static_cast<int64_t>(bytes.find("ALKU") + 12));
}

}  // namespace
}  // namespace ph
