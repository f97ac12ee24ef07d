// The reading views' font: its description from the "TOC Font" settings and the size steps
// of the larger/smaller commands.
#pragma once

#include <array>
#include <string>

namespace rv {

struct ViewFontDescription {
  std::string face = "Arial";
  int pointSize = 14;
  int weight = 400;  // 700 bold
  bool italic = false;
  bool underline = false;
};

// Fills `font` from "TOC Font": Bold, Italic, Underline, FontName (default "Arial"; a name
// shorter than 5 characters becomes `shortNameFace`), FontSize (default 14, kept within 8 to
// 72). False, and the log line "GL:FillLogFont failed!", when there are no settings.
bool FillLogFont(ViewFontDescription& font, const char* shortNameFace = "Arial");

// The font height for a screen of `dpiY` dots per inch, negative as a character height is
// given (rounded like MulDiv).
int FontHeightForResolution(int points, int dpiY);

class CFontSizes {
 public:
  static constexpr std::array<int, 16> kSizes = {8,  9,  10, 11, 12, 14, 16, 18,
                                                 20, 22, 24, 26, 28, 36, 48, 72};
  // The next size of the list above `size` (72 at most) and below it (8 at least).
  static int Larger(int size);
  static int Smaller(int size);
};

}  // namespace rv
