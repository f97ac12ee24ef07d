/*
 * Builds owned strings from printf formats, and fills the numbered or printf-style slots of
 * message texts by copying the inserts, so a message text never reaches printf.
 */
#include "core/base/format.h"

#include <cstdio>
#include <vector>

namespace rv {

std::string FormatV(const char* fmt, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // The call with a null buffer only measures the length. It uses a copy because a va_list that
  // has been consumed cannot serve the second call.
  const int n = std::vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  // The extra byte holds vsnprintf's terminating null, which the resize then cuts off.
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), fmt, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  std::string s = FormatV(fmt, args);
  va_end(args);
  return s;
}

std::string FormatInserts(std::string_view text, std::initializer_list<std::string_view> inserts) {
  const std::vector<std::string_view> ins(inserts);
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next >= '1' && next <= '9') {
        // "%1" is index 0. A number beyond the inserts adds nothing, so "%3" with two inserts
        // vanishes.
        const size_t k = static_cast<size_t>(next - '1');
        if (k < ins.size()) out.append(ins[k]);
        ++i;
        continue;
      }
      if (next == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

std::string FormatLangText(std::string_view text, std::initializer_list<std::string_view> args) {
  std::string out;
  auto next = args.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    if (text[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // A printf conversion: flags, width, precision and length, then the letter.
    std::size_t j = i + 1;
    while (j < text.size() &&
           std::string_view("-+#0123456789.hlLqjzt").find(text[j]) != std::string_view::npos) {
      ++j;
    }
    // Conversions take the arguments in order: "%s of %d" with {"a", "b"} gives "a of b". A "%1"
    // followed directly by a letter, as in "%1s", counts as a width here.
    if (j < text.size() && std::string_view("diouxXcsSeEfgGaA").find(text[j]) != std::string_view::npos) {
      if (next != args.end()) out += *next++;
      i = j;
    } else if (text[i + 1] >= '1' && text[i + 1] <= '9') {
      const auto n = static_cast<std::size_t>(text[i + 1] - '1');
      if (n < args.size()) out += *(args.begin() + n);
      ++i;
    } else {
      // Any other '%' stays literal, and the following character is copied on its own.
      out += '%';
    }
  }
  return out;
}

}  // namespace rv
