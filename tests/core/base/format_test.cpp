#include "core/base/format.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Format, PrintfAndNumberedInserts) {
  EXPECT_EQ(Format("%s.%03d", "lehti", 7), "lehti.007");
  EXPECT_EQ(FormatInserts("Tiedosto %1 (%2) 100%%", {"a.rvf", "x"}), "Tiedosto a.rvf (x) 100%");
  EXPECT_EQ(FormatInserts("%3 puuttuu", {"a"}), " puuttuu");
}

}  // namespace
}  // namespace rv
