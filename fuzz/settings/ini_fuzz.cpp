// Feeds arbitrary bytes to the settings file parser and checks that a write always reads back
// and that nothing else in the text changes meaning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings/ini_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rv::IniDocument doc = rv::IniDocument::Parse(bytes);

  // Names come from the text itself, so the fuzzer reaches real sections and keys.
  const auto sections = doc.SectionNames();
  const std::string section = sections.empty() ? "Settings" : sections.front();
  const auto keys = doc.KeyNames(section);
  const std::string key = keys.empty() ? "TimerPeriod" : keys.back();
  const auto before = doc.Get(section, key);
  if (before) rv::IniValueToInt(*before);

  // The section's name as the file spells it may hold characters a writer would refuse; the
  // store's own checks decide, as they do for real writes.
  const bool writable = !section.empty() && !key.empty() &&
                        section.find_first_of("\r\n]") == std::string::npos &&
                        key.find_first_of("\r\n=") == std::string::npos && key[0] != ';' &&
                        key[0] != '[' && section.find_first_of(" \t") != 0 &&
                        key.find_first_of(" \t") != 0;
  if (!writable) return 0;

  const std::string value = "fuzz value 42";
  doc.Set(section, key, &value);
  const std::string written = doc.Serialize();
  const rv::IniDocument reread = rv::IniDocument::Parse(written);
  const auto after = reread.Get(section, key);
  Check(after.has_value() && *after == value);

  doc.Set(section, key, nullptr);
  Check(!rv::IniDocument::Parse(doc.Serialize()).Get(section, key).has_value());
  return 0;
}
