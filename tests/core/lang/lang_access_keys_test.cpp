// Access keys: within one menu (a menu bar, a popup, a submenu, a context menu) no two items
// share the underlined letter, or pressing it only moves between them. Letters are compared
// without regard to case, Finnish letters too.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_list.h"
#include "core/lang/lang_module.h"
#include "core/lang/lang_resource.h"
#include "core/shell/command_ids.h"

namespace rv {
namespace {

// The access key of a menu text in lower case ("Ti&larivi" -> "l", "P&äivitä" -> "ä"), empty
// when it has none; "&&" is a shown ampersand, and the key name after a tab is not part of it.
std::string AccessKey(const std::string& menuText) {
  const std::string text = menuText.substr(0, menuText.find('\t'));
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    size_t end = i + 2;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return ToLowerUtf8(text.substr(i + 1, end - i - 1));
  }
  return {};
}

// Texts the program puts in place of a module item's own text while it runs.
std::map<int, std::string> ReplacedTexts(const LangModule& module) {
  return {{kCmdSpeakSapi, module.String(kStrSpeakWithVoice)}};
}

// Every pair of items of one menu with the same access key, as "menu 132 / &Kirjasto: 'a' in
// "&Avaa julkaisu" and "Avaa julkaisu &alusta"".
std::vector<std::string> SharedAccessKeys(const LangModule& module) {
  const std::map<int, std::string> replaced = ReplacedTexts(module);
  std::vector<std::string> shared;
  auto check = [&](const std::string& where, const std::vector<LangMenuItem>& items, auto& self) -> void {
    // Access key -> the item (its position) and text that has it.
    std::map<std::string, std::pair<size_t, std::string>> owner;
    for (size_t i = 0; i < items.size(); ++i) {
      const LangMenuItem& item = items[i];
      if (item.kind == LangMenuItem::Kind::Separator) continue;
      std::vector<std::string> texts = {item.text};
      if (auto it = replaced.find(item.commandId); item.kind == LangMenuItem::Kind::Command && it != replaced.end()) {
        texts.push_back(it->second);
      }
      for (const std::string& text : texts) {
        const std::string key = AccessKey(text);
        if (key.empty()) continue;
        auto [it, fresh] = owner.emplace(key, std::make_pair(i, text));
        if (!fresh && it->second.first != i) {
          shared.push_back(where + ": '" + key + "' in \"" + it->second.second + "\" and \"" + text + "\"");
        }
      }
      if (item.kind == LangMenuItem::Kind::Popup) self(where + " / " + item.text, item.items, self);
    }
  };
  for (const auto& [id, menu] : module.Menus()) check("menu " + std::to_string(id), menu.items, check);
  return shared;
}

TEST(AccessKeys, AreReadFromTheMenuText) {
  const std::pair<const char*, const char*> cases[] = {
      {"&Avaa...\tCtrl+O", "a"}, {"Ti&larivi", "l"},      {"P&äivitä\tF5", "ä"},
      {"Ty&Ökalurivi", "ö"},      {"Tom && Jerry", ""},     {"Tom && &Jerry", "j"},
      {"Ei avainta\tAlt+&X", ""}, {"Lopussa&", ""},          {"(Viimeksi käytetyt)", ""},
  };
  for (const auto& [text, key] : cases) EXPECT_EQ(AccessKey(text), key) << text;
}

TEST(AccessKeys, ASharedKeyIsFoundInEveryMenuLevelWhateverItsCase) {
  LangModule module;
  ASSERT_TRUE(module.Parse(
      "FileVersion \"1.0.0.1\"\n[strings]\n60001 \"RV1.01\"\n60271 \"&Puhu äänellä %s\"\n"
      "[menu 1]\n"
      "popup \"&Näytä\"\n  item 1 \"&Äänet\"\n  item 2 \"P&äivitä\"\n"
      "  popup \"&Lisää\"\n    item 3 \"&Avaa\"\n    item 4 \"&avaa alusta\"\n  end\nend\n"
      "popup \"&Puhe\"\n  item 3050 \"&Valitulla äänellä\"\n  item 5 \"&Pysäytä\"\nend\n"
      "popup \"&nyt\"\n  item 6 \"&Yksi\"\nend\n",
      "fixture"))
      << module.LastError();
  const std::vector<std::string> shared = SharedAccessKeys(module);
  ASSERT_EQ(shared.size(), 4u) << ::testing::PrintToString(shared);
  EXPECT_EQ(shared[0], "menu 1 / &Näytä: 'ä' in \"&Äänet\" and \"P&äivitä\"");
  EXPECT_EQ(shared[1], "menu 1 / &Näytä / &Lisää: 'a' in \"&Avaa\" and \"&avaa alusta\"");
  // The text the program gives item 3050 while it runs counts as well.
  EXPECT_EQ(shared[2], "menu 1 / &Puhe: 'p' in \"&Puhu äänellä %s\" and \"&Pysäytä\"");
  EXPECT_EQ(shared[3], "menu 1: 'n' in \"&Näytä\" and \"&nyt\"");
}

TEST(AccessKeys, NoMenuOfTheShippedModuleSharesOne) {
  LangModule module;
  ASSERT_TRUE(module.Load(ProgramFolder() + kDefaultLangFileName)) << module.LastError();
  ASSERT_FALSE(module.Menus().empty());
  for (const std::string& s : SharedAccessKeys(module)) ADD_FAILURE() << s;
}

}  // namespace
}  // namespace rv
