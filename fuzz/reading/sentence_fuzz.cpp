// Feeds arbitrary bytes to the abbreviation-list loader and the sentence splitter. The input is
// split at its first NUL byte: the part before it is the list file, the rest the text.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/base/text_convert.h"
#include "core/reading/parse_sentence_stl.h"
#include "core/reading/poikkeusluettelo.h"

namespace {

std::string ListPath() {
  static const std::string path = [] {
    char name[] = "/tmp/ravika-fuzz-listXXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    return std::string(name);
  }();
  return path;
}

void CheckTable(const rv::CParseSentenceStl& parser, bool ascending) {
  for (int i = 0; i < parser.Count(); ++i) {
    const int32_t p = parser.Position(i);
    if (p < 0 || p >= parser.Length()) std::abort();
    if (i > 0) {
      const int32_t prev = parser.Position(i - 1);
      // A mark followed by a carriage return is recorded twice; equal neighbours are harmless.
      if (ascending ? prev > p : prev < p) std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\0');
  const std::string_view listBytes = input.substr(0, split);
  const std::string_view textBytes =
      split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

  if (FILE* f = std::fopen(ListPath().c_str(), "wb")) {
    std::fwrite(listBytes.data(), 1, listBytes.size(), f);
    std::fclose(f);
  }
  rv::Poikkeusluettelo list;
  list.LoadList(ListPath());

  const std::u16string text = rv::Utf8ToUtf16(rv::AnsiToUtf8(textBytes));
  list.IsException(text);
  rv::CParseSentenceStl ascending(rv::CParseSentenceStl::kAscending, &list);
  rv::CParseSentenceStl descending(rv::CParseSentenceStl::kDescending, &list);
  // The reader hands the splitter short windows; walk the text the same way.
  for (size_t start = 0; start < text.size(); start += 64) {
    const std::u16string_view window = std::u16string_view(text).substr(start, 128);
    ascending.Parse(window);
    CheckTable(ascending, true);
    descending.Parse(window);
    CheckTable(descending, false);
  }
  return 0;
}
