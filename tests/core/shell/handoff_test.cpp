#include "core/shell/handoff.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Handoff, RoundTripAndSize) {
  const std::u16string line = u"\"/home/käyttäjä/lehti.rvf\"";
  const std::string bytes = EncodeHandoff(line);
  EXPECT_EQ(bytes.size(), 8 + (line.size() + 1) * 2);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x66);  // 46438 = 0xB566, little-endian
  EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xB5);
  std::u16string out = u"x";
  ASSERT_EQ(DecodeHandoff(bytes, out), HandoffDecode::Ok);
  EXPECT_EQ(out, line);
  ASSERT_EQ(DecodeHandoff(EncodeHandoff(u""), out), HandoffDecode::Ok);
  EXPECT_EQ(out, u"");
}

TEST(Handoff, PartialAndDamagedMessages) {
  const std::string good = EncodeHandoff(u"abc");
  std::u16string out;
  EXPECT_EQ(DecodeHandoff(good.substr(0, 3), out), HandoffDecode::NeedMore);
  EXPECT_EQ(DecodeHandoff(good.substr(0, good.size() - 1), out), HandoffDecode::NeedMore);
  std::string wrongId = good;
  wrongId[0] = 0x67;
  EXPECT_EQ(DecodeHandoff(wrongId, out), HandoffDecode::Bad);
  std::string noZero = good;
  noZero[noZero.size() - 2] = 'x';
  EXPECT_EQ(DecodeHandoff(noZero, out), HandoffDecode::Bad);
  std::string odd = good;
  odd[4] = 7;
  EXPECT_EQ(DecodeHandoff(odd, out), HandoffDecode::Bad);
  std::string huge = good;
  huge[7] = 0x7F;
  EXPECT_EQ(DecodeHandoff(huge, out), HandoffDecode::Bad);
}

}  // namespace
}  // namespace rv
