#include "core/net/bulletin.h"

#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/net/rijndael.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

TEST(Bulletin, ShownOncePerTextAndKeptForTheCommand) {
  test::TempSettings temp;
  const CRavikaReg reg(&temp.handler());
  const std::optional<std::string> none;
  // No bulletin yet and no saved file: the command is disabled and shows nothing.
  EXPECT_FALSE(CheckBulletin(reg, none, true, false).result);
  EXPECT_FALSE(CheckBulletin(reg, none, true, true).result);

  const std::optional<std::string> first = std::string("Huoltokatko sunnuntaina.");
  BulletinCheck c = CheckBulletin(reg, first, false, true);
  EXPECT_TRUE(c.result);
  EXPECT_EQ(c.text, *first);
  EXPECT_EQ(reg.GetText(setting::kLastInfoMd5), Md5Hex(*first));
  std::string saved;
  ASSERT_TRUE(ReadWholeFile(BulletinFilePath(reg), saved));
  EXPECT_EQ(saved, *first);

  // The same text at the next start: nothing shown; the command still shows it.
  EXPECT_FALSE(CheckBulletin(reg, first, false, true).result);
  c = CheckBulletin(reg, first, true, true);
  EXPECT_TRUE(c.result);
  EXPECT_EQ(c.text, *first);
  EXPECT_TRUE(CheckBulletin(reg, none, true, false).result);
  EXPECT_EQ(CheckBulletin(reg, none, true, true).text, *first);
  EXPECT_FALSE(CheckBulletin(reg, none, false, true).result);

  // A changed text is shown again, once.
  const std::optional<std::string> second = std::string("Uusi tiedote.");
  EXPECT_TRUE(CheckBulletin(reg, second, false, true).result);
  EXPECT_FALSE(CheckBulletin(reg, second, false, true).result);
  ASSERT_TRUE(ReadWholeFile(BulletinFilePath(reg), saved));
  EXPECT_EQ(saved, *second);
  EXPECT_EQ(BulletinMessage("x"), "SVU-Tiedote:\n\nx");
}

}  // namespace
}  // namespace rv
