// The scales every engine reports through its base: defaults, ranges and the pitch at start.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/speech/mikropuhe_nt.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/sapi_synte.h"

namespace rv {
namespace {

// Each scale is given as minimum, default and maximum. Every engine is built with null events, and
// PitchGet, read just after construction, must equal the default pitch.
TEST(EngineBase, EachEngineReportsItsScales) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CSynte>()> make;
    SynteScale speed, pitch;
  } cases[] = {
      {"espeak-ng", [] { return std::make_unique<CSapi5Synte>(nullptr); }, {10, 20, 30}, {10, 20, 30}},
      {"speech service", [] { return std::make_unique<CSapiSynte>(nullptr, false); }, {100, 220, 300}, {1, 90, 300}},
      {"Mikropuhe", [] { return std::make_unique<CMikropuheNT>(nullptr, nullptr); }, {1, 12, 24}, {1, 12, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CSynte> engine = c.make();
    EXPECT_EQ(engine->GetDefaultSpeed(), c.speed.def);
    EXPECT_EQ(engine->GetDefaultPitch(), c.pitch.def);
    std::int32_t range = 0;
    ASSERT_EQ(engine->GetSpeedRange(range), S_OK);
    EXPECT_EQ(range, MakeRange(c.speed.min, c.speed.max));
    ASSERT_EQ(engine->GetPitchRange(range), S_OK);
    EXPECT_EQ(range, MakeRange(c.pitch.min, c.pitch.max));
    int pitch = 0;
    ASSERT_EQ(engine->PitchGet(pitch), S_OK);
    EXPECT_EQ(pitch, c.pitch.def);
  }
}

// Both ends are inclusive. Values in range pass through, and values outside it are pinned to the
// nearer end: 9 becomes 10 and 31 becomes 30.
TEST(EngineBase, ScaleHoldsValuesAtItsEnds) {
  const SynteScale scale{10, 20, 30};
  EXPECT_EQ(scale.Clamp(9), 10);
  EXPECT_EQ(scale.Clamp(10), 10);
  EXPECT_EQ(scale.Clamp(25), 25);
  EXPECT_EQ(scale.Clamp(31), 30);
}

}  // namespace
}  // namespace rv
