/*
 * Case folding and case-insensitive comparison must treat Finnish and other accented Latin letters
 * like ASCII, in both UTF-16 and UTF-8 text.
 */
#include "core/base/text_case.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(TextCase, FinnishLettersFoldLikeAscii) {
  EXPECT_EQ(ToUpper(u"äöå abc é"), u"ÄÖÅ ABC É");
  EXPECT_EQ(ToLowerUtf8("ÄÖÅ ŠŽ"), "äöå šž");
  EXPECT_TRUE(EqualsNoCaseUtf8("Hämeen Sanomat", "HÄMEEN sanomat"));
  EXPECT_LT(CompareNoCase(u"a", u"B"), 0);
  // A string that begins with a shorter one sorts after it.
  EXPECT_GT(CompareNoCase(u"ab", u"A"), 0);
  EXPECT_TRUE(EndsWithNoCase("lehti.RVF", ".rvf"));
  // A text shorter than the suffix never ends with it.
  EXPECT_FALSE(EndsWithNoCase("rvf", ".rvf"));
}

}  // namespace
}  // namespace rv
