/*
 * Builds the reading views' font description from the settings, turns point sizes into a negative
 * character height, and steps through the fixed list of sizes.
 */
#include "core/reading/font_settings.h"

#include <algorithm>

#include "core/log/log.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_access.h"

namespace rv {

bool FillLogFont(ViewFontDescription& font, const char* shortNameFace) {
  ISettingHandler* s = Settings();
  if (!s) {
    LogLine("GL:FillLogFont failed!");
    return false;
  }
  font.weight = GetSettingFlag(s, setting::kFontBold) ? 700 : 400;
  font.italic = GetSettingFlag(s, setting::kFontItalic);
  font.underline = GetSettingFlag(s, setting::kFontUnderline);
  font.face = GetSettingText(s, setting::kFontName);
  // Any face name under five characters, including an empty one, is replaced by shortNameFace.
  if (font.face.size() < 5) font.face = shortNameFace;
  font.pointSize = std::clamp(GetSetting(s, setting::kFontSize), 8, 72);
  return true;
}

int FontHeightForResolution(int points, int dpiY) {
  const long long product = static_cast<long long>(points) * dpiY;
  // Adding 36 before dividing by 72 rounds to the nearest value: 11 pt at 96 dpi gives (1056 + 36)
  // / 72 = 15, returned as -15.
  return -static_cast<int>((product + 36) / 72);
}

int CFontSizes::Larger(int size) {
  for (int candidate : kSizes) {
    if (candidate > size) return candidate;
  }
  // Any size of 72 or more gets 72; the Smaller loop below likewise gives 8 for any size of 8 or
  // less.
  return kSizes.back();
}

int CFontSizes::Smaller(int size) {
  for (auto it = kSizes.rbegin(); it != kSizes.rend(); ++it) {
    if (*it < size) return *it;
  }
  return kSizes.front();
}

}  // namespace rv
