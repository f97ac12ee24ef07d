/*
 * These tests cover conversions between UTF-8, UTF-16, code page 437 and Windows-1252. Malformed
 * input turns into U+FFFD instead of failing. A character that Windows-1252 cannot hold becomes
 * one '?'.
 */
#include "core/base/text_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace rv {
namespace {

TEST(TextConvert, Utf8RoundTripKeepsFinnishAndAstralCharacters) {
  const std::string text = "Hyvää päivää, Åland! € 😀";
  const std::u16string wide = Utf8ToUtf16(text);
  EXPECT_EQ(wide, u"Hyvää päivää, Åland! € 😀");
  EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(TextConvert, MalformedInputBecomesReplacementCharacters) {
  EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\uFFFD");            // cut sequence
  EXPECT_EQ(Utf8ToUtf16("\xC0\x80"), u"\uFFFD");          // overlong
  // The three bytes encoding a surrogate give one U+FFFD, and decoding carries on with "x".
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80x"), u"\uFFFDx");    // surrogate
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
  EXPECT_FALSE(IsValidUtf8("\xE4"));
  EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));
}

// 0xD0, 0xF9 and 0xFA map to €, · and •, the three exceptions to the table. A zero byte ends the
// conversion, so "ab\0cd" gives "ab".
TEST(TextConvert, Cp437TableWithItsThreeExceptionsAndStopAtZero) {
  EXPECT_EQ(Cp437ToUtf8("\x84\x94\x8E"), "äöÄ");
  EXPECT_EQ(Cp437ToUtf8("\xD0\xF9\xFA"), "€·•");
  EXPECT_EQ(Cp437ToUtf8(std::string_view("ab\0cd", 5)), "ab");
}

TEST(TextConvert, AnsiKeepsUtf8AndReadsOtherBytesAsWindows1252) {
  // Input that is already valid UTF-8 passes through unchanged. Otherwise each byte is read as
  // Windows-1252: 0xE4 becomes ä and 0x80 becomes €.
  EXPECT_EQ(AnsiToUtf8("päivä"), "päivä");
  EXPECT_EQ(AnsiToUtf8("p\xE4iv\xE4 \x80"), "päivä €");
}

TEST(TextConvert, Windows1252EncodesItsCharactersAndQuestionMarksTheRest) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  for (const Case& c : std::vector<Case>{
           {u"Hyvää päivää, Åland!", "Hyv\xE4\xE4 p\xE4iv\xE4\xE4, \xC5land!"},
           {u"€ – ”šŽ…", "\x80 \x96 \x94\x9A\x8E\x85"},
           {u"α ≈ 2", "? ? 2"},
           {u"a😀b", "a?b"},                                  // one character, one question mark
           {std::u16string(u"x\xD800y"), "x?y"},                // a lone surrogate
           {u"", ""},
       }) {
    EXPECT_EQ(Utf16ToCp1252(c.in), c.out) << Utf16ToUtf8(c.in);
    // Only output without '?' can round-trip: reading the bytes back through AnsiToUtf8 and
    // Utf8ToUtf16 must give the input again.
    if (c.out.find('?') == std::string::npos) {
      EXPECT_EQ(Utf8ToUtf16(AnsiToUtf8(c.out)), c.in);
    }
  }
}

}  // namespace
}  // namespace rv
