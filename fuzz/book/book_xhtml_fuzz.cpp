// Any bytes as a content document: the text is valid UTF-8, every mark lies inside it in text
// order, its UTF-16 offset agrees with its byte offset, and slices between marks keep that.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/base/text_convert.h"
#include "core/book/xhtml_text.h"

namespace {

void Check(const rv::ExtractedText& t) {
  if (!rv::IsValidUtf8(t.text)) std::abort();
  for (const std::vector<rv::TextMark>* marks : {&t.pages, &t.anchors}) {
    size_t previous = 0;
    for (const rv::TextMark& m : *marks) {
      if (m.byte > t.text.size() || m.byte < previous) std::abort();
      const std::u16string before = rv::Utf8ToUtf16(std::string_view(t.text).substr(0, m.byte));
      if (static_cast<int>(before.size()) != m.offset) std::abort();
      previous = m.byte;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rv::ExtractedText text;
  bool recovered = false;
  if (!rv::ExtractDocumentText(bytes, text, recovered)) return 0;
  Check(text);
  size_t half = text.anchors.empty() ? text.text.size() / 2 : text.anchors.front().byte;
  while (half > 0 && half < text.text.size() && (static_cast<unsigned char>(text.text[half]) & 0xC0) == 0x80) --half;
  Check(text.Slice(0, half));
  Check(text.Slice(half, text.text.size()));
  return 0;
}
