/*
 * Tests ListLangModules, which maps each loadable module's display name to its file path in a
 * folder, and LangVersionLine, which reports a module's FileVersion. Each test works in its own
 * TempFolder filled with MinimalModule, so only the files it writes are seen.
 */
#include "core/lang/lang_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "lang_fixture.h"

namespace rv {
namespace {

// Only names that start with "rvlang." in any letter case are kept, and only if the file parses
// and has a non-empty display name; the rvlang.dir folder is skipped. Each path keeps the file
// name's case as written.
TEST(LangList, ListsLoadableModulesByDisplayName) {
  test::TempFolder dir;
  dir.Write("RVLang.Fin", test::MinimalModule("Suomi"));
  dir.Write("rvlang.swe", test::MinimalModule("Svenska"));
  dir.Write("RVLANG.ENG", test::MinimalModule("English"));
  dir.Write("rvlang.bad", "FileVersion \"1\"\n[strings]\n60229 \"Rikki\n");   // damaged
  dir.Write("rvlang.anon", "FileVersion \"1\"\n[strings]\n60001 \"RV1.01\"\n");  // no name
  dir.Write("rvlang.blank", test::MinimalModule(""));                         // empty name
  dir.Write("rvlangx.fin", test::MinimalModule("Väärä nimi"));                // no dot
  dir.Write("lang.fin", test::MinimalModule("Toinen"));
  std::filesystem::create_directory(dir.Path() + "rvlang.dir");

  const std::map<std::string, std::string> expected = {
      {"English", dir.Path() + "RVLANG.ENG"},
      {"Suomi", dir.Path() + "RVLang.Fin"},
      {"Svenska", dir.Path() + "rvlang.swe"},
  };
  EXPECT_EQ(ListLangModules(dir.Path()), expected);
  // The folder without its '/' gives the same list.
  EXPECT_EQ(ListLangModules(dir.Path().substr(0, dir.Path().size() - 1)), expected);
}

// Both files show "Suomi" and the one kept is rvlang.b, which was written first, so the winner
// does not follow write order.
TEST(LangList, LaterFileWinsASharedDisplayName) {
  test::TempFolder dir;
  dir.Write("rvlang.b", test::MinimalModule("Suomi"));
  dir.Write("rvlang.a", test::MinimalModule("Suomi"));
  const auto list = ListLangModules(dir.Path());
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.at("Suomi"), dir.Path() + "rvlang.b");
}

// Each "ä" is two bytes in UTF-8, so 130 of them make 260 bytes; the list keeps 128 characters,
// not 128 bytes.
TEST(LangList, LongDisplayNameIsCutTo128Characters) {
  test::TempFolder dir;
  std::string name;
  for (int i = 0; i < 130; ++i) name += "ä";
  dir.Write("rvlang.long", test::MinimalModule(name));
  const auto list = ListLangModules(dir.Path());
  ASSERT_EQ(list.size(), 1u);
  std::string cut;
  for (int i = 0; i < 128; ++i) cut += "ä";
  EXPECT_EQ(list.begin()->first, cut);
}

TEST(LangList, MissingFolderGivesAnEmptyList) {
  test::TempFolder dir;
  EXPECT_TRUE(ListLangModules(dir.Path() + "nowhere/").empty());
}

TEST(LangList, VersionLineReadsTheStoredValueAsItStands) {
  test::TempFolder dir;
  const std::string module = dir.Write("RVLang.Fin", test::MinimalModule("Suomi"));
  EXPECT_EQ(LangVersionLine(module), "RVLang: 1.2.3.4");
  EXPECT_EQ(LangVersionLine(""), "RVLang: Unavailable");
  EXPECT_EQ(LangVersionLine(dir.Path() + "missing.fin"), "RVLang: Unavailable");
  // A bare name is not looked up in any folder: the current folder here has no such file.
  EXPECT_EQ(LangVersionLine("no-such-module.fin"), "RVLang: Unavailable");
}

}  // namespace
}  // namespace rv
