// The map from a spoken text back to the text it was made from: lookups in copied and replaced
// runs, whole replaced spans for ranges, and two rewrites composed into one map.
#include <gtest/gtest.h>

#include <random>

#include "core/speech/position_map.h"

namespace rv {
namespace {

// "klo 9." spoken as "kello yhdeksän.": "klo" -> "kello", " " copied, "9" -> "yhdeksän", "." copied.
PositionMap ClockMap() {
  PositionMap map;
  map.Replace(3, 5);
  map.Copy(1);
  map.Replace(1, 8);
  map.Copy(1);
  return map;
}

TEST(PositionMap, LookupsInCopiedAndReplacedRuns) {
  const PositionMap map = ClockMap();
  EXPECT_EQ(map.SourceLength(), 6u);
  EXPECT_EQ(map.SpokenLength(), 15u);
  EXPECT_FALSE(map.IsIdentity());
  struct Case {
    std::size_t spoken, source;
  };
  for (const Case& c : std::vector<Case>{{0, 0}, {4, 0}, {5, 3}, {6, 4}, {13, 4}, {14, 5}, {15, 6}, {99, 6}}) {
    EXPECT_EQ(map.ToSource(c.spoken), c.source) << c.spoken;
  }
  // A word inside a replaced run lights the whole written span it came from.
  const SourceRange word = map.ToSourceRange(6, 8);  // "yhdeksän"
  EXPECT_EQ(word.start, 4u);
  EXPECT_EQ(word.length, 1u);
  const SourceRange part = map.ToSourceRange(1, 2);  // inside "kello"
  EXPECT_EQ(part.start, 0u);
  EXPECT_EQ(part.length, 3u);
  const SourceRange all = map.ToSourceRange(0, 15);
  EXPECT_EQ(all.start, 0u);
  EXPECT_EQ(all.length, 6u);
  EXPECT_EQ(map.ToSourceRange(5, 0).length, 0u);
}

TEST(PositionMap, IdentityAndDroppedText) {
  const PositionMap same = PositionMap::Identity(4);
  EXPECT_TRUE(same.IsIdentity());
  EXPECT_EQ(same.ToSource(3), 3u);
  // "a-b" said as "ab": the hyphen is dropped; positions after it move back by one.
  PositionMap dropped;
  dropped.Copy(1);
  dropped.Replace(1, 0);
  dropped.Copy(1);
  EXPECT_EQ(dropped.SpokenLength(), 2u);
  EXPECT_EQ(dropped.ToSource(1), 2u);
  EXPECT_EQ(dropped.ToSourceRange(0, 2).length, 3u);
}

TEST(PositionMap, ComposesTwoRewrites) {
  // First "klo 9." -> "kello yhdeksän."; then a names pass says "." as " piste" (1 -> 6) and
  // rewrites "lo y" across the edge of two first-pass runs as "LOY" (4 -> 3).
  PositionMap names;
  names.Copy(3);       // "kel"
  names.Replace(4, 3); // "lo y" -> "LOY"
  names.Copy(7);       // "hdeksän"
  names.Replace(1, 6); // "." -> " piste"
  const PositionMap both = ClockMap().Then(names);
  EXPECT_EQ(both.SourceLength(), 6u);
  EXPECT_EQ(both.SpokenLength(), 19u);
  EXPECT_EQ(both.ToSource(0), 0u);
  // "LOY" touches "klo", the space and "9": the three written parts are one span.
  const SourceRange loy = both.ToSourceRange(3, 3);
  EXPECT_EQ(loy.start, 0u);
  EXPECT_EQ(loy.length, 5u);
  // " piste" comes from the written full stop.
  const SourceRange piste = both.ToSourceRange(14, 5);
  EXPECT_EQ(piste.start, 5u);
  EXPECT_EQ(piste.length, 1u);
  // Composing with an identity changes nothing.
  const PositionMap again = ClockMap().Then(PositionMap::Identity(15));
  for (std::size_t p = 0; p <= 15; ++p) EXPECT_EQ(again.ToSource(p), ClockMap().ToSource(p));
  const PositionMap before = PositionMap::Identity(6).Then(ClockMap());
  for (std::size_t p = 0; p <= 15; ++p) EXPECT_EQ(before.ToSource(p), ClockMap().ToSource(p));
}

// Random rewrites: the composed map agrees with looking up through both maps in turn, except
// that a span is widened to whole replaced runs (never narrowed, never moved elsewhere).
PositionMap RandomMap(std::mt19937& rng, std::size_t sourceLength) {
  PositionMap map;
  std::size_t left = sourceLength;
  while (left > 0) {
    const std::size_t n = std::min<std::size_t>(left, rng() % 4);
    if (rng() % 2) map.Copy(n);
    else map.Replace(n, rng() % 4);
    left -= n;
  }
  if (rng() % 3 == 0) map.Replace(0, 1 + rng() % 3);  // text added at the end
  return map;
}

TEST(PositionMap, CompositionAgreesWithLookingUpTwice) {
  std::mt19937 rng(19);
  for (int round = 0; round < 500; ++round) {
    const PositionMap first = RandomMap(rng, rng() % 20);
    const PositionMap second = RandomMap(rng, first.SpokenLength());
    const PositionMap both = first.Then(second);
    ASSERT_EQ(both.SourceLength(), first.SourceLength());
    ASSERT_EQ(both.SpokenLength(), second.SpokenLength());
    for (std::size_t p = 0; p < both.SpokenLength(); ++p) {
      const SourceRange mid = second.ToSourceRange(p, 1);
      const SourceRange twice = first.ToSourceRange(mid.start, mid.length);
      const SourceRange once = both.ToSourceRange(p, 1);
      EXPECT_LE(once.start, twice.start) << round << " " << p;
      EXPECT_GE(once.start + once.length, twice.start + twice.length) << round << " " << p;
      if (first.IsIdentity() && second.IsIdentity()) {
        EXPECT_EQ(once.start, p);
      }
    }
  }
}

}  // namespace
}  // namespace rv
