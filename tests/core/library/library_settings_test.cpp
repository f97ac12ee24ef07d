/*
 * Tests ReadLibraryBuildOptions, which fills LibraryBuildOptions from the active settings handler
 * and the language module. Numbered search-folder slots are read up to the configured count, and
 * the archive folder gains a trailing slash. A zero ascending-sort setting means descending, and
 * the archive text is upper-cased from the language string or falls back to a built-in text.
 * Without any settings handler the read fails with a message.
 */
#include "core/library/library_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/lang/lang_module.h"
#include "core/base/paths.h"
#include "core/settings/temp_settings.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

TEST(ReadLibraryBuildOptions, FromTheSettings) {
  test::TempSettings settings;
  CRavikaSettingHandler& h = settings.handler();
  PutSetting(&h, setting::kSearchFolderMaxCount, 3);
  const std::string b = "/lehdet/b", a = "/lehdet/a";
  PutSettingText(&h, setting::kSearchFolder.Numbered(1), b);
  PutSettingText(&h, setting::kSearchFolder.Numbered(3), a);
  const std::string archive = "/arkisto";
  PutSettingText(&h, setting::kArchiveFolder, archive);
  PutSetting(&h, setting::kAdvancedTOC, 0);
  PutSetting(&h, setting::kSortAscend, 0);

  auto module = std::make_shared<LangModule>();
  ASSERT_TRUE(module->Parse("FileVersion \"1.0\"\n[strings]\n60001 \"RV1.01\"\n60269 \"Säilö\"\n",
                            "testi"))
      << module->LastError();
  // SetLangModule returns the module it replaced, which is put back right after the read so other
  // tests see the old one.
  const auto previous = SetLangModule(module);

  LibraryBuildOptions options;
  std::string error;
  ASSERT_TRUE(ReadLibraryBuildOptions(options, error));
  SetLangModule(previous);
  // Slot 3 holds a and slot 1 holds b, yet a comes first, so the result does not keep slot order.
  EXPECT_EQ(options.searchFolders, (std::vector<std::string>{a, b}));
  EXPECT_EQ(options.archiveFolder, "/arkisto/");
  EXPECT_FALSE(options.advancedToc);
  EXPECT_TRUE(options.descending);
  EXPECT_EQ(options.archiveText, "SÄILÖ");
}

TEST(ReadLibraryBuildOptions, LibraryDefaults) {
  test::TempSettings settings;
  LibraryBuildOptions options;
  std::string error;
  ASSERT_TRUE(ReadLibraryBuildOptions(options, error));
  EXPECT_TRUE(options.searchFolders.empty());
  EXPECT_EQ(options.archiveFolder, HomeFolder() + "/Ravika/");
  EXPECT_TRUE(options.advancedToc);  // the library's own default, unlike the settings dialog's
  EXPECT_FALSE(options.descending);
  EXPECT_EQ(options.archiveText, "ARKISTO");  // no language module: the built-in text
}

TEST(ReadLibraryBuildOptions, NoSettingsToReadFrom) {
  // SetSettings returns the handler it replaced, so the test can put it back.
  ISettingHandler* previous = SetSettings(nullptr);
  LibraryBuildOptions options;
  std::string error;
  EXPECT_FALSE(ReadLibraryBuildOptions(options, error));
  EXPECT_EQ(error, "Julkaisupolkujen hakeminen ei onnistu.");
  SetSettings(previous);
}

}  // namespace
}  // namespace rv
