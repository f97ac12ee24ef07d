#include "core/lang/lang_list.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/lang/lang_module.h"
#include "core/lang/lang_resource.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"

namespace rv {

namespace {

constexpr size_t kMaxDisplayNameUnits = 128;

// The display name as the list shows it: at most 128 UTF-16 units, never half a pair.
std::string CutDisplayName(const std::string& name) {
  std::u16string wide = Utf8ToUtf16(name);
  if (wide.size() <= kMaxDisplayNameUnits) return name;
  size_t keep = kMaxDisplayNameUnits;
  if (wide[keep - 1] >= 0xD800 && wide[keep - 1] <= 0xDBFF) --keep;
  return Utf16ToUtf8(std::u16string_view(wide).substr(0, keep));
}

}  // namespace

std::map<std::string, std::string> ListLangModules(const std::string& folder) {
  std::map<std::string, std::string> list;
  std::string dir = WithTrailingSlash(folder.empty() ? std::string("./") : folder);

  // File names are case-sensitive here, so the "rvlang." prefix is compared without regard to
  // case to find the shipped RVLang.Fin as well as any rvlang.xx.
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() >= 7 && EqualsNoCaseUtf8(name.substr(0, 7), "rvlang.")) names.push_back(name);
  }
  std::sort(names.begin(), names.end());

  for (const std::string& name : names) {
    LangModule module;
    std::string path = dir + name;
    if (!module.Load(path)) continue;
    if (!module.HasString(kLangDisplayNameStringId)) continue;
    std::string display = CutDisplayName(module.String(kLangDisplayNameStringId));
    if (display.empty()) continue;
    list[display] = path;
  }
  return list;
}

std::string LangVersionLine(const std::string& settingValue) {
  std::string version;
  if (!settingValue.empty()) {
    LangModule module;
    if (module.Load(settingValue)) version = module.FileVersion();
  }
  return "RVLang: " + (version.empty() ? std::string("Unavailable") : version);
}

}  // namespace rv
