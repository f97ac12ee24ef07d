// Fuzzes the character-name file parser and the lookups over the table it yields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/base/text_convert.h"
#include "core/speech/char_names.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rv::CharNameParseResult parsed = rv::ParseCharNames(bytes);
  for (const rv::CharNameEntry& e : parsed.entries) {
    if (e.haettava.empty()) __builtin_trap();
  }
  rv::CharNameTable table;
  std::vector<std::string> duplicates;
  table.SetEntries(std::move(parsed.entries), &duplicates);
  // The input itself doubles as text to be spoken.
  std::u16string text = rv::Utf8ToUtf16(bytes.substr(0, 512));
  table.SubstituteNames(text);
  for (std::size_t i = 0; i < size && i < 64; ++i) table.CharName(static_cast<char16_t>(data[i] * 257u));
  return 0;
}
