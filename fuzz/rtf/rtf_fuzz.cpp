// Feeds arbitrary bytes to the RTF reader and checks that what it read survives a write and a
// second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const rv::rtf::ReadResult read = rv::rtf::ParseRtf(bytes);
  rv::rtf::PlainText(read.document);
  const rv::rtf::ReadResult again = rv::rtf::ParseRtf(rv::rtf::WriteRtf(read.document));
  if (!again.isRtf || !again.warnings.empty() || !(again.document == read.document)) std::abort();
  return 0;
}
