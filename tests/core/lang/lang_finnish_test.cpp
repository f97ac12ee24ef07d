// The shipped Finnish module: every text the program asks for is there, with the inserts its
// callers format into it, and its menus, keys and dialogs fit the windows that use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/lang/lang_list.h"
#include "core/lang/lang_module.h"
#include "core/lang/lang_resource.h"
#include "core/base/paths.h"
#include "core/shell/command_ids.h"
#include "core/lang/dialog_ids.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

// Every string the program shows or speaks by number: the ids named in lang_ids.h, read from
// the header itself so that a new name is checked the day it is added.
std::vector<int> UsedStringIds() {
  std::ifstream header(RAVIKA_LANG_IDS_HEADER);
  const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
  static const std::regex kName(R"(inline constexpr int k\w+ = (\d+);)");
  std::vector<int> ids;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), kName); it != std::sregex_iterator(); ++it) {
    ids.push_back(std::stoi((*it)[1].str()));
  }
  return ids;
}

// How many names the header declares, however their lines are laid out.
size_t DeclaredNames() {
  std::ifstream header(RAVIKA_LANG_IDS_HEADER);
  const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
  size_t count = 0;
  for (size_t at = text.find("constexpr"); at != std::string::npos; at = text.find("constexpr", at + 1)) ++count;
  return count;
}

// The printf conversions each caller formats into its string, in order. Every other string is
// shown as it is and must hold no conversion, so that formatting can never read a missing value.
const std::map<int, std::string> kPrintfInserts = {
    {60012, "d"},  {60089, "d"},  {60141, "s"},  {60147, "d"},  {60159, "s"},  {60185, "s"},
    {60202, "s"},  {60205, "s"},  {60207, "d"},  {60208, "s"},  {60209, "s"},  {60210, "d"},
    {60211, "d"},  {60214, "s"},  {60220, "d"},  {60221, "d"},  {60223, "d"},  {60228, "d"},
    {60242, "s"},  {60243, "d"},  {60245, "s"},  {60268, "dd"}, {60271, "s"},  {60275, "d"},
    {60288, "s"},  {60311, "ss"}, {60313, "ds"}, {60318, "s"},  {60330, "dd"}, {60332, "d"},
    {60348, "ds"}, {60431, "s"},  {61220, "s"},  {60434, "s"}, {60441, "s"},
    {60315, "s"},  {60319, "s"},  {60321, "s"},  {60327, "s"},  {60328, "ds"}, {60329, "ss"}, {60331, "ds"},
};
// Strings formatted as messages with numbered inserts.
const std::map<int, std::string> kNumberedInserts = {{61217, "12"}};

// printf conversion letters of a text ("%%" is a literal percent sign, "%1" a numbered insert).
// A '%' that starts neither gives '?', so a stray percent sign is caught too.
std::string PrintfConversions(const std::string& text) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto in = [](char c, std::string_view set) { return set.find(c) != std::string_view::npos; };
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    size_t j = i + 1;
    if (j < text.size() && text[j] == '%') {
      i = j;
      continue;
    }
    while (j < text.size() && in(text[j], "-+ #0")) ++j;
    while (j < text.size() && isDigit(text[j])) ++j;
    if (j < text.size() && text[j] == '.') {
      ++j;
      while (j < text.size() && isDigit(text[j])) ++j;
    }
    while (j < text.size() && in(text[j], "lhz")) ++j;
    if (j < text.size() && in(text[j], "diouxXscfgeEp")) {
      found += text[j];
      i = j;
    } else if (i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
      ++i;
    } else {
      found += '?';
    }
  }
  return found;
}

std::string NumberedInserts(const std::string& text) {
  std::string found;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%' && text[i + 1] >= '1' && text[i + 1] <= '9') found += text[++i];
  return found;
}

class FinnishModule : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(module.Load(ProgramFolder() + kDefaultLangFileName)) << module.LastError();
  }
  LangModule module;
};

TEST_F(FinnishModule, IsTheProgramsOwnModule) {
  EXPECT_TRUE(LangMarkerMatches(module));
  EXPECT_EQ(module.String(kLangMarkerStringId), "RV1.01");
  EXPECT_EQ(module.String(kLangDisplayNameStringId), "Suomi");
  EXPECT_EQ(ListLangModules(ProgramFolder()).count("Suomi"), 1u);
  EXPECT_NE(LangVersionLine(module.Path()), "RVLang: Unavailable");
}

TEST_F(FinnishModule, HasATextForEveryUsedString) {
  const std::vector<int> used = UsedStringIds();
  // Every name of the header was read.
  ASSERT_FALSE(used.empty());
  ASSERT_EQ(used.size(), DeclaredNames());
  EXPECT_NE(std::find(used.begin(), used.end(), kStrSelectAll), used.end());
  for (int id : used) {
    EXPECT_TRUE(module.HasString(id)) << id;
    EXPECT_FALSE(module.String(id).empty()) << id;
  }
}

TEST_F(FinnishModule, InsertsMatchTheirCallers) {
  for (const auto& [id, text] : module.Strings()) {
    auto p = kPrintfInserts.find(id);
    auto n = kNumberedInserts.find(id);
    EXPECT_EQ(PrintfConversions(text), p == kPrintfInserts.end() ? "" : p->second) << id;
    EXPECT_EQ(NumberedInserts(text), n == kNumberedInserts.end() ? "" : n->second) << id;
  }
  EXPECT_EQ(PrintfConversions(module.DialogText(144, 1004)), "ssss");
}

TEST_F(FinnishModule, InsertScannerReadsConversions) {
  EXPECT_EQ(PrintfConversions("100 %% valmis"), "");
  EXPECT_EQ(PrintfConversions("%d / %-5s %.100s %ld"), "dssd");
  EXPECT_EQ(NumberedInserts("%1 / %2"), "12");
  EXPECT_EQ(PrintfConversions("%1 / %2"), "");
  EXPECT_EQ(PrintfConversions("50 % valmis"), "?");
}

TEST_F(FinnishModule, FileFiltersHoldADescriptionAndAPattern) {
  for (int id : {60195, 60196, 60197, 60153, 60154, 60155, 60156, 60186, 60177}) {
    const std::string text = module.String(id);
    size_t bar = text.find('|');
    ASSERT_NE(bar, std::string::npos) << id;
    EXPECT_GT(bar, 0u) << id;
    EXPECT_EQ(text.find('|', bar + 1), std::string::npos) << id;
    EXPECT_EQ(text.compare(bar + 1, 2, "*."), 0) << id;
  }
  EXPECT_NE(module.String(kStrFilterRvf).find("*.rvf"), std::string::npos);  // the archive's target type
  EXPECT_NE(module.String(kStrFilterRtf).find("*.rtf"), std::string::npos);  // first Save As choice
}

void ForEachItem(const std::vector<LangMenuItem>& items,
                 const std::function<void(const LangMenuItem&)>& visit) {
  for (const LangMenuItem& item : items) {
    visit(item);
    ForEachItem(item.items, visit);
  }
}

// Menu bars of the windows and the accelerator table each window uses.
const std::map<int, int> kMenuBars = {{129, 129}, {132, 132}, {137, 137}, {152, 152}, {155, 155}};
// Context menus and the window whose keys they show.
const std::map<int, int> kContextMenus = {{235, 137}, {237, 132}};
// Keys a window handles itself; a menu may show them without an accelerator.
const std::set<std::string> kViewKeys = {"Enter"};

TEST_F(FinnishModule, MenuBarsKeepRecentFilesAndFavouritesWhereTheProgramLooks) {
  for (const auto& [menuId, accelId] : kMenuBars) {
    const LangMenu* menu = module.Menu(menuId);
    ASSERT_NE(menu, nullptr) << menuId;
    ASSERT_GE(menu->items.size(), 2u) << menuId;
    // The recent files are rebuilt in the second top-level menu.
    bool recent = false;
    for (const LangMenuItem& item : menu->items[1].items) recent |= item.commandId == 57616;
    EXPECT_TRUE(recent) << menuId;
    // The favourites popup is found by its text; its first four items stay, bookmarks follow.
    int favourites = 0;
    for (const LangMenuItem& top : menu->items) {
      EXPECT_EQ(top.kind, LangMenuItem::Kind::Popup) << menuId;
      if (top.text != module.String(kStrFavouritesMenu)) continue;
      ++favourites;
      EXPECT_EQ(top.items.size(), 4u) << menuId;
    }
    EXPECT_EQ(favourites, 1) << menuId;
  }
  for (int id : {235, 237, 350}) EXPECT_NE(module.Menu(id), nullptr) << id;
}

TEST_F(FinnishModule, ShownShortcutsAreTheWindowsAccelerators) {
  std::map<int, int> menus = kMenuBars;
  menus.insert(kContextMenus.begin(), kContextMenus.end());
  for (const auto& [menuId, accelId] : menus) {
    const LangAcceleratorTable* table = module.Accelerators(accelId);
    ASSERT_NE(table, nullptr) << accelId;
    std::map<std::string, int> keys;
    for (const LangAccelerator& a : table->entries) keys[a.Sequence()] = a.commandId;
    ForEachItem(module.Menu(menuId)->items, [&](const LangMenuItem& item) {
      if (item.kind != LangMenuItem::Kind::Command) return;
      EXPECT_FALSE(item.text.empty()) << menuId << " " << item.commandId;
      size_t tab = item.text.find('\t');
      if (tab == std::string::npos) return;
      const std::string shown = item.text.substr(tab + 1);
      if (kViewKeys.count(shown)) return;
      auto it = keys.find(shown);
      ASSERT_NE(it, keys.end()) << "menu " << menuId << " shows " << shown;
      EXPECT_EQ(it->second, item.commandId) << "menu " << menuId << " shows " << shown;
    });
  }
  const LangAcceleratorTable* lists = module.Accelerators(354);
  ASSERT_NE(lists, nullptr);
  ASSERT_EQ(lists->entries.size(), 1u);
  EXPECT_EQ(lists->entries[0].Sequence(), "Del");
  EXPECT_EQ(lists->entries[0].commandId, kCmdDeleteListEntry);
}

TEST_F(FinnishModule, ToolBarButtonsHaveAPromptAndATip) {
  const LangToolBar* bar = module.ToolBar(129);
  ASSERT_NE(bar, nullptr);
  for (const LangToolBarButton& b : bar->buttons) {
    if (b.commandId == 0) continue;
    const std::string text = module.String(b.commandId);
    size_t lf = text.find('\n');
    ASSERT_NE(lf, std::string::npos) << b.commandId;
    EXPECT_GT(lf, 0u) << b.commandId;
    EXPECT_LT(lf + 1, text.size()) << b.commandId;
  }
}

TEST_F(FinnishModule, DialogsLabelTheControlsTheProgramUses) {
  const std::map<int, std::vector<int>> kDialogs = {
      {kDlgAbout, {229, 210, 230, 231, 232, 1}},
      {kDlgProgress, {203, 2}},
      {kDlgInformation, {201, 1}},
      {kDlgProgramSettings, {211, 227, 1, 2}},
      {kDlgVoiceChooser, {204, 1, 2}},
      {kDlgFolderChooser, {207, 205, 1, 2}},
      {kDlgSpeechSettings, {208, 209, 1, 2}},
      {kDlgAddBookmark, {217, 1, 2}},
      {kDlgDeleteBookmarks, {219, 1, 2}},
      {kDlgFind, {202, 216, 218, 1, 2}},
      {kDlgArchive, {222, 221, 207, 225, 205, 1, 2}},
      {kDlgSearchFolders, {239, 224, 226, 1, 2}},
      {kDlgUpdateOffer, {1004, 1, 2}},
      {kDlgGoToPage, {240, 1, 2}},
  };
  for (const auto& [dialogId, controls] : kDialogs) {
    const LangDialog* d = module.Dialog(dialogId);
    ASSERT_NE(d, nullptr) << dialogId;
    EXPECT_FALSE(d->caption.empty()) << dialogId;
    for (int control : controls)
      EXPECT_FALSE(module.DialogText(dialogId, control).empty()) << dialogId << "/" << control;
  }
}

}  // namespace
}  // namespace rv
