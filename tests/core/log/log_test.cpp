/*
 * Tests the log writer. LogLine and LogLineW prefix each line with a date, a time and "->", while
 * LogModule and LogModuleW prefix it with a module name. Every line ends in CRLF and is cut to a
 * character limit, and a log that cannot be written is silently skipped.
 */
#include "core/log/log.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/base/paths.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

class LogTest : public ::testing::Test {
 protected:
  // An empty path restores the default per-user log path. Resetting it before and after each test
  // keeps one test's path from leaking into the next.
  void SetUp() override { SetLogFilePath(std::string()); }
  void TearDown() override { SetLogFilePath(std::string()); }
  std::string LogText() {
    std::string text;
    ReadWholeFile(temp_.userFolder() + "ravika.log", text);
    return text;
  }
  test::TempSettings temp_;
};

TEST_F(LogTest, LinesGoToThePerUserFolderWithTimeStampOrPrefix) {
  EXPECT_EQ(LogFilePath(), temp_.userFolder() + "ravika.log");
  LogLine("CPD:Open, %s (%d).", "lehti.rvf", 3);
  LogLineW(L"CAV:%ls %d", L"Äänilehti", 7);
  LogModule("GL: %s", "moduuli");
  LogModuleW(L"GL: %ls", L"leveä ö");
  const std::regex expected(
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d -> CPD:Open, lehti\\.rvf \\(3\\)\\.\r\n"
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d -> CAV:Äänilehti 7\r\n"
      "RVGenFn: GL: moduuli\r\n"
      "RVGenFn: GL: leveä ö\r\n");
  EXPECT_TRUE(std::regex_match(LogText(), expected)) << LogText();
}

TEST_F(LogTest, LongTextsAreCutToTheirLimits) {
  const std::string longText(9000, 'x');
  LogLine("%s", longText.c_str());
  LogModule("%s", longText.c_str());
  // Characters, not bytes: a cut never splits a letter.
  const std::string finnish(3000, 'a');
  LogModule("ä%s", finnish.c_str());
  const std::string text = LogText();
  const size_t first = text.find("\r\n");
  // The first line's text is cut to 8089 characters after the 23-byte time prefix.
  EXPECT_EQ(first, 23 + 8089u);  // "dd.mm.yyyy hh:mm:ss -> " is 23 bytes
  const size_t second = text.find("\r\n", first + 2);
  // A module line keeps 2047 characters after the 9-byte "RVGenFn: " prefix.
  EXPECT_EQ(second - (first + 2), 9 + 2047u);
  const std::string third = text.substr(second + 2);
  // "ä" takes two bytes but counts as one character, so it plus 2046 a's fills the 2047-character
  // limit.
  EXPECT_EQ(third, "RVGenFn: ä" + std::string(2046, 'a') + "\r\n");
}

TEST_F(LogTest, AnUnwritableLogDropsTheLineQuietly) {
  // The folders on the way are not created, so the line is lost and the file never appears.
  SetLogFilePath(temp_.root() + "/no/such/folder/ravika.log");
  LogLine("lost");
  EXPECT_FALSE(FileExists(temp_.root() + "/no/such/folder/ravika.log"));
}

}  // namespace
}  // namespace rv
