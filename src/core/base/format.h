// printf-style formatting into owned strings, and the "%1".."%9" inserts of message texts.
#pragma once

#include <cstdarg>
#include <initializer_list>
#include <string>
#include <string_view>

namespace rv {

std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string FormatV(const char* fmt, va_list args);

// Replaces %1 .. %9 with the given inserts (UTF-8); "%%" stays a literal '%'.
std::string FormatInserts(std::string_view text, std::initializer_list<std::string_view> inserts);

// A language-module text with printf-style conversions (%d, %s, ...) or %1..%9 inserts filled
// in order from `args`; "%%" is a percent sign. Conversions beyond the arguments stay empty.
// Texts from a file are never handed to printf itself.
std::string FormatLangText(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace rv
