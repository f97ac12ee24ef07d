/*
 * Tests how CRavikaSettingHandler derives its folders and settings file from the two folders it is
 * given, and its integer and string reads and writes through ISettingHandler. Reads give the
 * default only for an absent key, and a handler with no file refuses writes.
 */
#include "core/settings/ravika_setting_handler.h"

#include <gtest/gtest.h>

#include "support/temp_settings.h"

namespace rv {
namespace {

TEST(CRavikaSettingHandler, FoldersAndSettingsFile) {
  // Both folders gain a trailing slash, and the settings file is ravika.ini in the user folder.
  // SetSettingsFile changes only the file, never the user folder.
  CRavikaSettingHandler h("/opt/ravika", "/home/u/.local/share/VSA/RavikaUni");
  EXPECT_EQ(h.GetProgramFolder(), "/opt/ravika/");
  EXPECT_EQ(h.GetUserFolder(), "/home/u/.local/share/VSA/RavikaUni/");
  EXPECT_EQ(h.GetSettingsFile(), "/home/u/.local/share/VSA/RavikaUni/ravika.ini");
  h.SetSettingsFile("/tmp/other.ini");
  EXPECT_EQ(h.GetSettingsFile(), "/tmp/other.ini");
  EXPECT_EQ(h.GetUserFolder(), "/home/u/.local/share/VSA/RavikaUni/");
}

TEST(CRavikaSettingHandler, IntegersStringsAndDefaults) {
  test::TempSettings temp;
  // While temp lives, the global Settings() returns its handler.
  ISettingHandler* s = Settings();
  ASSERT_EQ(s, &temp.handler());

  EXPECT_EQ(s->GetInt("Settings", "TimerPeriod", 10), 10);
  EXPECT_EQ(s->GetString("Settings", "LangFile", "def"), "def");

  ASSERT_TRUE(s->WriteInt("Settings", "TimerPeriod", -50));
  // Names match without regard to case, and the integer is stored as decimal text that reads back
  // as a string.
  EXPECT_EQ(s->GetInt("settings", "timerperiod", 10), -50);
  EXPECT_EQ(s->GetString("Settings", "TimerPeriod", ""), "-50");

  const std::string text = "not a number";
  ASSERT_TRUE(s->WriteString("Settings", "TimerPeriod", &text));
  // A value that is no number reads as 0, not as the default; only a deleted key gives the default
  // back.
  EXPECT_EQ(s->GetInt("Settings", "TimerPeriod", 10), 0);

  ASSERT_TRUE(s->WriteString("Settings", "TimerPeriod", nullptr));
  EXPECT_EQ(s->GetInt("Settings", "TimerPeriod", 10), 10);
}

TEST(CRavikaSettingHandler, WithoutAFileReadsGiveDefaultsAndWritesFail) {
  // Built with no folders, the handler has no settings file.
  CRavikaSettingHandler h;
  EXPECT_EQ(h.GetInt("A", "k", 7), 7);
  EXPECT_FALSE(h.WriteInt("A", "k", 1));
}

}  // namespace
}  // namespace rv
