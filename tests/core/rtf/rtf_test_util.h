// Helpers shared by the RTF tests.
#pragma once

#include <string>
#include <string_view>

#include "core/base/text_convert.h"
#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"

namespace rv::rtf::test {

inline std::string Plain(const Document& doc) { return Utf16ToUtf8(PlainText(doc)); }

inline std::string PlainOf(std::string_view rtf) { return Plain(ParseRtf(rtf).document); }

// The document after one write and one read.
inline Document RoundTrip(const Document& doc) { return ParseRtf(WriteRtf(doc)).document; }

}  // namespace rv::rtf::test
