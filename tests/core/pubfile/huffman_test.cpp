#include <random>
#include <string>

#include <gtest/gtest.h>

#include "core/pubfile/huffman_code.h"
#include "core/pubfile/huffman_table.h"

namespace ph {
namespace {

// A table body from raw node values, written with the smallest width that holds them.
std::string TableBody(const std::vector<uint16_t>& nodes, int width) {
  std::string out{1, 0, static_cast<char>(nodes.size() & 0xFF), static_cast<char>(nodes.size() >> 8)};
  uint32_t acc = 0;
  int filled = 0;
  auto put = [&](uint32_t v, int w) {
    for (int i = w - 1; i >= 0; --i) {
      acc = (acc << 1) | ((v >> i) & 1u);
      if (++filled == 8) {
        out.push_back(static_cast<char>(acc));
        acc = filled = 0;
      }
    }
  };
  put(static_cast<uint32_t>(width), 4);
  for (uint16_t v : nodes) put(v, width);
  if (filled > 0) out.push_back(static_cast<char>(acc << (8 - filled)));
  return out;
}

bool ParseBody(HuffmanTable& t, const std::string& body) {
  return t.Parse(reinterpret_cast<const unsigned char*>(body.data()), body.size());
}

// The production decoder must agree with the one-bit-per-step walk on any table and any stream:
// the same bytes when both succeed, failure when either fails. Random tables include inner
// nodes at odd places, cycles, links past the table's end and codes longer than one lookup.
TEST(PackingTable, FastDecoderAgreesWithTheBitwiseWalkOnRandomInput) {
  std::mt19937 rng(20261213);
  int successes = 0;
  for (int round = 0; round < 3000; ++round) {
    const int t = 2 + static_cast<int>(rng() % 600);
    std::vector<uint16_t> nodes(static_cast<size_t>(t));
    const bool deep = round % 3 == 0;  // mostly inner links: long codes
    for (uint16_t& v : nodes) {
      const unsigned pick = rng() % 100;
      if (pick < (deep ? 85u : 45u)) v = static_cast<uint16_t>(rng() % t);
      else if (pick < 98) v = static_cast<uint16_t>(t + rng() % 256);
      else v = static_cast<uint16_t>(rng() % 32768);
    }
    HuffmanTable table;
    ASSERT_TRUE(ParseBody(table, TableBody(nodes, 15)));
    std::string stored(2 + rng() % 400, '\0');
    for (char& c : stored) c = static_cast<char>(rng());
    stored[1] = static_cast<char>(rng() % 4);  // up to about 1000 output bytes
    const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
    std::string slow = "prefix", fast = "prefix";
    const bool slowOk = table.UnpackBitwise(p, stored.size(), slow);
    const bool fastOk = table.Unpack(p, stored.size(), fast);
    ASSERT_EQ(slowOk, fastOk) << "round " << round;
    ASSERT_EQ(slow, fast) << "round " << round;
    successes += slowOk;
  }
  EXPECT_GT(successes, 100);  // the comparison covered decoding, not only failures
}

TEST(PackingTable, PackedTextRoundTripsThroughBothDecoders) {
  std::mt19937 rng(7);
  for (int round = 0; round < 200; ++round) {
    std::array<uint64_t, 256> counts{};
    const int symbols = 1 + static_cast<int>(rng() % 256);
    std::string alphabet;
    for (int i = 0; i < symbols; ++i) alphabet.push_back(static_cast<char>(rng()));
    std::string text(rng() % 5000, '\0');
    // Skewed frequencies give long codes for rare bytes.
    for (char& c : text) c = alphabet[std::min<size_t>(alphabet.size() - 1, rng() % 3 ? rng() % 4 : rng() % alphabet.size())];
    for (unsigned char c : text) ++counts[c];
    counts[static_cast<unsigned char>(alphabet[0])] += 1;
    HuffmanCode code;
    ASSERT_TRUE(code.Build(counts));
    std::string stored;
    ASSERT_TRUE(code.Encode(text, stored));
    EXPECT_EQ(stored.size(), code.EncodedSize(text));
    HuffmanTable table;
    ASSERT_TRUE(ParseBody(table, code.TableBody()));
    const auto* p = reinterpret_cast<const unsigned char*>(stored.data());
    std::string slow, fast;
    ASSERT_TRUE(table.UnpackBitwise(p, stored.size(), slow));
    ASSERT_TRUE(table.Unpack(p, stored.size(), fast));
    EXPECT_EQ(slow, text);
    EXPECT_EQ(fast, text);
  }
}

TEST(PackingTable, CodeIsOptimalAndRefusesUncodedBytes) {
  std::array<uint64_t, 256> counts{};
  counts['a'] = 8;
  counts['b'] = 4;
  counts['c'] = 2;
  counts['d'] = 2;
  HuffmanCode code;
  ASSERT_TRUE(code.Build(counts));
  // Lengths 1, 2, 3, 3: "aaaaaaaabbbbccdd" takes 8 + 8 + 6 + 6 = 28 bits, 4 bytes.
  EXPECT_EQ(code.EncodedSize("aaaaaaaabbbbccdd"), 2u + 4u);
  std::string stored;
  EXPECT_FALSE(code.Encode("abz", stored));
  EXPECT_EQ(code.EncodedSize("abz"), 0u);
  EXPECT_FALSE(code.Encode(std::string(70000, 'a'), stored));

  std::array<uint64_t, 256> one{};
  one['x'] = 3;
  ASSERT_TRUE(code.Build(one));
  ASSERT_TRUE(code.Encode("xxx", stored));
  HuffmanTable table;
  ASSERT_TRUE(ParseBody(table, code.TableBody()));
  std::string out;
  ASSERT_TRUE(table.Unpack(reinterpret_cast<const unsigned char*>(stored.data()), stored.size(), out));
  EXPECT_EQ(out, "xxx");
  EXPECT_FALSE(code.Build(std::array<uint64_t, 256>{}));
}

}  // namespace
}  // namespace ph
