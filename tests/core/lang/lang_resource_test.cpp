/*
 * Tests the text format that LangModule::Parse reads: a FileVersion line, then sections headed
 * "[kind id]" for strings, menus, accelerators, tool bars and dialogs. The sample walks through
 * every kind and the lookups of absent ids. The damage table pins the error text, which starts
 * with the name given to Parse and names the line. The last tests cover key names and how an
 * accelerator is written back as text.
 */
#include "core/lang/lang_resource.h"

#include <gtest/gtest.h>

#include <string>

#include "lang_fixture.h"

namespace rv {
namespace {

using Kind = LangMenuItem::Kind;

// Mixes CRLF and LF line ends, a '#' comment, a blank line and a string line padded with spaces,
// so the parser must accept all of these.
const char* const kSample =
    "\xEF\xBB\xBF# sample\r\n"
    "FileVersion \"1.0.0.7\"\r\n"
    "\r\n"
    "[strings]\r\n"
    "60001 \"RV1.01\"\r\n"
    "60100 \"Rivi 1\\r\\nRivi 2 \\\"lainaus\\\" \\\\ %s\"\r\n"
    "60101 \"\"\r\n"
    "  60102   \"  reunat  \"  \r\n"
    "[menu 129]\n"
    "popup \"&Tiedosto\"\n"
    "  item 57601 \"&Avaa...\\tCtrl+O\"\n"
    "  separator\n"
    "  popup \"&Viimeksi\"\n"
    "    item 57616 \"(tyhjä)\"\n"
    "  end\n"
    "  item 57665 \"&Lopeta\"\n"
    "end\n"
    "popup \"&Ohje\"\n"
    "end\n"
    "[accelerators 129]\n"
    "Ctrl+O 57601\n"
    "Ctrl+Shift++ 3033\n"
    "Alt+F2 3007\n"
    "Del 3084\n"
    "[toolbar 129]\n"
    "button 57601\n"
    "separator\n"
    "button 3052\n"
    "[dialog 111]\n"
    "caption \"Etsi\"\n"
    "control 202 \"&Etsittävä teksti\"\n"
    "control 1 \"OK\"\n";

TEST(LangResource, ParsesEverySectionKind) {
  LangModule m;
  ASSERT_TRUE(m.Parse(kSample, "sample")) << m.LastError();
  EXPECT_EQ(m.FileVersion(), "1.0.0.7");

  EXPECT_EQ(m.String(60100), "Rivi 1\r\nRivi 2 \"lainaus\" \\ %s");
  EXPECT_TRUE(m.HasString(60101));
  EXPECT_EQ(m.String(60101), "");
  // Spaces inside the quotes stay; those around the id and the text do not.
  EXPECT_EQ(m.String(60102), "  reunat  ");
  EXPECT_FALSE(m.HasString(60103));
  // String gives an empty text for an absent id just as for an empty one; only HasString tells
  // them apart.
  EXPECT_EQ(m.String(60103), "");

  const LangMenu* menu = m.Menu(129);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  const LangMenuItem& file = menu->items[0];
  EXPECT_EQ(file.kind, Kind::Popup);
  EXPECT_EQ(file.text, "&Tiedosto");
  // A nested popup holds its items until its own "end", so the outer popup counts four items. The
  // empty &Ohje popup shows that a popup may hold none.
  ASSERT_EQ(file.items.size(), 4u);
  EXPECT_EQ(file.items[0].kind, Kind::Command);
  EXPECT_EQ(file.items[0].commandId, 57601);
  EXPECT_EQ(file.items[0].text, "&Avaa...\tCtrl+O");
  EXPECT_EQ(file.items[1].kind, Kind::Separator);
  ASSERT_EQ(file.items[2].kind, Kind::Popup);
  ASSERT_EQ(file.items[2].items.size(), 1u);
  EXPECT_EQ(file.items[2].items[0].commandId, 57616);
  EXPECT_EQ(file.items[3].commandId, 57665);
  EXPECT_TRUE(menu->items[1].items.empty());

  const LangAcceleratorTable* accel = m.Accelerators(129);
  ASSERT_NE(accel, nullptr);
  ASSERT_EQ(accel->entries.size(), 4u);
  EXPECT_EQ(accel->entries[0].key, "O");
  EXPECT_EQ(accel->entries[0].modifiers, unsigned(kLangModCtrl));
  // In Ctrl+Shift++ the last '+' is the key itself, so the '+' that separates modifiers does not
  // end the name.
  EXPECT_EQ(accel->entries[1].key, "+");
  EXPECT_EQ(accel->entries[1].modifiers, unsigned(kLangModCtrl | kLangModShift));
  EXPECT_EQ(accel->entries[1].commandId, 3033);
  EXPECT_EQ(accel->entries[2].Sequence(), "Alt+F2");
  EXPECT_EQ(accel->entries[3].modifiers, unsigned(kLangModNone));

  const LangToolBar* bar = m.ToolBar(129);
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->buttons.size(), 3u);
  // A tool bar separator becomes a button with command id 0.
  EXPECT_EQ(bar->buttons[1].commandId, 0);
  EXPECT_EQ(bar->buttons[2].commandId, 3052);

  ASSERT_NE(m.Dialog(111), nullptr);
  EXPECT_EQ(m.Dialog(111)->caption, "Etsi");
  EXPECT_EQ(m.DialogText(111, 202), "&Etsittävä teksti");
  // Absent controls, dialogs and menus give an empty text or null, never an error.
  EXPECT_EQ(m.DialogText(111, 203), "");
  EXPECT_EQ(m.DialogText(112, 1), "");
  EXPECT_EQ(m.Menu(130), nullptr);
}

struct Damage {
  const char* what;
  std::string text;
  // Matched against a part of LastError, so only the telling words need to be given.
  const char* expected;  // part of the error text, with the line number
};

TEST(LangResource, DamagedFileNamesTheLine) {
  const std::string head = "FileVersion \"1\"\n[strings]\n";  // lines 1-2
  // Ids 0 and 65536 are both refused. An unclosed popup is blamed on its own line, whether the
  // file ends or a new section starts first. A modifier given twice and a lower-case letter both
  // count as an unknown key.
  const Damage cases[] = {
      {"unclosed text", head + "60001 \"RV1.01\n", "line 3: text without its closing quote"},
      {"unknown escape", head + "60001 \"a\\qb\"\n", "line 3: unknown escape \\q"},
      {"text glued to a word", head + "60001 \"a\"b\n", "line 3: text followed"},
      {"id zero", head + "0 \"a\"\n", "line 3: a string line"},
      {"id too large", head + "65536 \"a\"\n", "line 3: a string line"},
      {"id not a number", head + "6x001 \"a\"\n", "line 3: a string line"},
      {"text not quoted", head + "60001 RV1.01\n", "line 3: a string line"},
      {"string twice", head + "60001 \"a\"\n60001 \"b\"\n", "line 4: string 60001 appears twice"},
      {"unknown section", head + "[kuvat 1]\n", "line 3: unknown section \"kuvat\""},
      {"header unclosed", head + "[menu 129\n", "line 3: section header without"},
      {"header without id", head + "[menu]\n", "line 3: unknown section header"},
      {"menu twice", head + "[menu 1]\n[menu 1]\n", "line 4: menu 1 appears twice"},
      {"popup left open at the end", head + "[menu 1]\npopup \"a\"\n  item 5 \"b\"\n",
       "line 4: popup without its \"end\""},
      {"popup left open at the next section",
       head + "[menu 1]\npopup \"a\"\npopup \"b\"\nend\n[strings]\n",
       "line 4: popup without its \"end\""},
      {"end without popup", head + "[menu 1]\nend\n", "line 4: \"end\" without a popup"},
      {"item without text", head + "[menu 1]\npopup \"a\"\nitem 5\nend\n", "line 5: a menu item"},
      {"unknown key", head + "[accelerators 1]\nCtrl+Hyper 5\n", "line 4: unknown key \"Ctrl+Hyper\""},
      {"modifier twice", head + "[accelerators 1]\nCtrl+Ctrl+A 5\n", "line 4: unknown key"},
      {"lower-case letter", head + "[accelerators 1]\nCtrl+a 5\n", "line 4: unknown key"},
      {"key twice", head + "[accelerators 1]\nCtrl+A 5\nCtrl+A 6\n",
       "line 5: key Ctrl+A appears twice"},
      {"tool bar word", head + "[toolbar 1]\nnappi 5\n", "line 4: a tool bar line"},
      {"caption twice", head + "[dialog 1]\ncaption \"a\"\ncaption \"b\"\n", "line 5: caption appears twice"},
      {"control twice", head + "[dialog 1]\ncontrol 2 \"a\"\ncontrol 2 \"b\"\n",
       "line 5: control 2 appears twice"},
      {"line before any section", "FileVersion \"1\"\n60001 \"a\"\n", "line 2: expected FileVersion"},
      {"no version", "[strings]\n60001 \"a\"\n", "FileVersion line is missing"},
      {"empty version", "FileVersion \"\"\n", "line 1: FileVersion is empty"},
      {"not UTF-8", head + "60001 \"\xE4\"\n", "not UTF-8"},
  };
  for (const Damage& c : cases) {
    LangModule m;
    EXPECT_FALSE(m.Parse(c.text, "RVLang.Fin")) << c.what;
    EXPECT_NE(m.LastError().find(c.expected), std::string::npos)
        << c.what << ": got \"" << m.LastError() << "\"";
    // The error must start with the name passed to Parse, and a failed Parse keeps no strings from
    // the lines it did read.
    EXPECT_EQ(m.LastError().rfind("RVLang.Fin", 0), 0u) << c.what;
    EXPECT_TRUE(m.Strings().empty()) << c.what;
  }
}

TEST(LangResource, FailedLoadLeavesNothingOfTheEarlierModule) {
  test::TempFolder dir;
  LangModule m;
  ASSERT_TRUE(m.Load(dir.Write("RVLang.Fin", test::MinimalModule("Suomi"))));
  EXPECT_EQ(m.Path(), dir.Path() + "RVLang.Fin");

  // A failed Load clears what the earlier successful one left (strings, path and version) rather
  // than keeping the old module.
  EXPECT_FALSE(m.Load(dir.Write("rvlang.bad", "FileVersion \"1\"\n[strings]\n1 \"x\n")));
  EXPECT_TRUE(m.Strings().empty());
  EXPECT_EQ(m.Path(), "");
  EXPECT_EQ(m.FileVersion(), "");

  EXPECT_FALSE(m.Load(dir.Path() + "missing.fin"));
  EXPECT_NE(m.LastError().find("cannot be read"), std::string::npos);
  EXPECT_FALSE(m.Load(dir.Path()));  // a folder is no module
}

TEST(LangResource, KeyNames) {
  struct Case {
    const char* name;
    bool valid;
  };
  // F keys run from F1 to F24 with no leading zero, letters must be upper-case ASCII, and the
  // accepted names are Enter and Del, not Return or Delete.
  const Case cases[] = {
      {"A", true},   {"Z", true},    {"0", true},     {"F1", true},    {"F24", true},
      {"F25", false}, {"F0", false}, {"F01", false},  {"a", false},    {"Enter", true}, {"Return", false},
      {"PgDown", true}, {"Del", true}, {"Delete", false}, {"+", true}, {"-", true},
      {"", false},   {"Ctrl", false}, {"Ä", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsLangKeyName(c.name), c.valid) << c.name;
}

TEST(LangResource, SequenceListsModifiersInOneOrder) {
  LangModule m;
  ASSERT_TRUE(m.Parse("FileVersion \"1\"\n[accelerators 1]\nShift+Alt+Ctrl+F5 1\n", "t"))
      << m.LastError();
  // Modifiers given in any order are written back as Ctrl, Alt, Shift.
  EXPECT_EQ(m.Accelerators(1)->entries[0].Sequence(), "Ctrl+Alt+Shift+F5");
}

TEST(LangResource, EnterStandsForBothEnterKeys) {
  LangModule m;
  ASSERT_TRUE(m.Parse("FileVersion \"1\"\n[accelerators 1]\nCtrl+Enter 1\nEnter 2\nF3 3\n", "t"))
      << m.LastError();
  const auto& e = m.Accelerators(1)->entries;
  // An Enter key yields two sequences, Return and then Enter, with its modifiers on both; F3
  // yields only its own name.
  EXPECT_EQ(e[0].Sequences(), (std::vector<std::string>{"Ctrl+Return", "Ctrl+Enter"}));
  EXPECT_EQ(e[1].Sequences(), (std::vector<std::string>{"Return", "Enter"}));
  EXPECT_EQ(e[2].Sequences(), (std::vector<std::string>{"F3"}));
}

}  // namespace
}  // namespace rv
