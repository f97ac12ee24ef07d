/*
 * Checks the block cipher, the digests and the password storage behind the fetch settings, then
 * the settings reader itself. EncipherPassword turns a password into upper-case hex of whole
 * 16-byte cipher blocks under a 16-character key, and DecipherPassword reverses it.
 * StoreFetchPassword and ReadFetchPassword keep that hex in the kPassWord setting, enciphered with
 * the key held in kPassWordKey.
 */
#include "core/net/fetch_settings.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/net/rijndael.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// Sixteen characters, the key length these tests see accepted; the five-character key below is
// refused.
constexpr const char* kKey = "0123456789abcdef";

TEST(Rijndael, MatchesTheStandardVector) {
  // FIPS-197 appendix C.1.
  const std::uint8_t key[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  const std::uint8_t plain[16] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                  0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  const std::uint8_t expected[16] = {0x69, 0xc4, 0xe0, 0xd8, 0x6a, 0x7b, 0x04, 0x30,
                                     0xd8, 0xcd, 0xb7, 0x80, 0x70, 0xb4, 0xc5, 0x5a};
  CRijndael aes;
  std::uint8_t out[16];
  // The calls made before a key exists, and after a refused key, must fail, so the object has no
  // usable key until a 16-byte one is accepted.
  EXPECT_FALSE(aes.EncryptBlock(plain, out));
  EXPECT_FALSE(aes.MakeKey("short"));
  ASSERT_TRUE(aes.MakeKey(std::string_view(reinterpret_cast<const char*>(key), 16)));
  ASSERT_TRUE(aes.EncryptBlock(plain, out));
  EXPECT_EQ(0, std::memcmp(out, expected, 16));
  std::uint8_t back[16];
  ASSERT_TRUE(aes.DecryptBlock(out, back));
  EXPECT_EQ(0, std::memcmp(back, plain, 16));
}

TEST(Digests, KnownValues) {
  EXPECT_EQ(Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(Password, RoundTripsWholeBlocksInUpperCaseHex) {
  struct Case {
    std::string password;
    std::size_t hexLength;
  };
  // Each 16-byte block gives 32 hex characters: 1 to 16 bytes fill one block, 17 need two (64),
  // and empty gives empty. The last password is 14 bytes in UTF-8, so one block, and the round
  // trip shows the padding is removed exactly.
  const Case cases[] = {{"", 0}, {"a", 32}, {"salasana", 32}, {"0123456789abcdef", 32},
                        {"0123456789abcdefg", 64}, {"pässi ja ÄÖ", 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    std::string stored;
    ASSERT_TRUE(EncipherPassword(c.password, kKey, stored));
    EXPECT_EQ(stored.size(), c.hexLength);
    EXPECT_EQ(stored.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    // For the empty password the search uses "x", because find("") would match at 0.
    EXPECT_EQ(stored.find(c.password.empty() ? "x" : c.password), std::string::npos);
    std::string back;
    ASSERT_TRUE(DecipherPassword(stored, kKey, back));
    EXPECT_EQ(back, c.password);
  }
}

TEST(Password, EachBlockOnItsOwnAndOtherKeysDiffer) {
  std::string twice;
  ASSERT_TRUE(EncipherPassword("0123456789abcdef0123456789abcdef", kKey, twice));
  // Two equal 16-byte halves give two equal 32-character halves, so each block is enciphered on
  // its own.
  EXPECT_EQ(twice.substr(0, 32), twice.substr(32));
  std::string other;
  ASSERT_TRUE(EncipherPassword("0123456789abcdef", "fedcba9876543210", other));
  EXPECT_NE(other, twice.substr(0, 32));
}

TEST(Password, DamagedValuesAndBadKeysFail) {
  std::string good;
  ASSERT_TRUE(EncipherPassword("x", kKey, good));
  // 31 characters (odd length), "ZZ" that is not hex, and 34 characters, which is not a whole
  // block.
  const std::string bad[] = {good.substr(1), good.substr(0, 30) + "ZZ", good + "00"};
  std::string out = "left";
  for (const std::string& b : bad) {
    EXPECT_FALSE(DecipherPassword(b, kKey, out)) << b;
    // A failed decipher empties the output rather than keeping "left".
    EXPECT_EQ(out, "");
  }
  EXPECT_FALSE(EncipherPassword("x", "lyhyt", out));
  EXPECT_FALSE(DecipherPassword(good, "lyhyt", out));
}

TEST(FetchSettings, PasswordUsesTheKeySetting) {
  test::TempSettings temp;
  const CRavikaReg reg(&temp.handler());
  EXPECT_EQ(reg.GetText(setting::kPassWordKey), kDefaultPassWordKey);
  ASSERT_TRUE(StoreFetchPassword(reg, "salainen"));
  const std::string stored = reg.GetText(setting::kPassWord);
  EXPECT_EQ(stored.find("salainen"), std::string::npos);
  std::string back;
  ASSERT_TRUE(ReadFetchPassword(reg, back));
  EXPECT_EQ(back, "salainen");
  // The same stored text under another key no longer reads as the password.
  reg.SetText(setting::kPassWordKey, "toinenavain12345");
  ASSERT_TRUE(ReadFetchPassword(reg, back));
  EXPECT_NE(back, "salainen");
  reg.SetText(setting::kPassWord, "EIHEKSAA");
  EXPECT_FALSE(ReadFetchPassword(reg, back));
}

TEST(FetchSettings, DefaultsOfARunAndSoundPaths) {
  // The argument is the program folder: a bare sound name is joined onto it, and an absolute path
  // is kept as written.
  test::TempSettings temp("/ohjelma/");
  const CRavikaReg reg(&temp.handler());
  FetchSettings s = ReadFetchSettings(reg);
  EXPECT_EQ(s.server, "");
  EXPECT_TRUE(s.autoLogin);
  EXPECT_TRUE(s.rememberLast);
  EXPECT_TRUE(s.rememberLastSelected);
  EXPECT_TRUE(s.soundNotify);
  EXPECT_FALSE(s.setTime);
  EXPECT_FALSE(s.noReplace);
  EXPECT_EQ(s.soundFile, "");
  reg.SetText(setting::kSoundFile, "valmis.wav");
  reg.SetText(setting::kBadSoundFile, "/usr/share/sounds/huono.wav");
  reg.SetFlag(setting::kAutoLogin, false);
  s = ReadFetchSettings(reg);
  EXPECT_EQ(s.soundFile, "/ohjelma/valmis.wav");
  EXPECT_EQ(s.badSoundFile, "/usr/share/sounds/huono.wav");
  EXPECT_FALSE(s.autoLogin);
}

}  // namespace
}  // namespace rv
