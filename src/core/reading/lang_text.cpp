#include "core/reading/lang_text.h"

#include <vector>

#include "core/app/lang_module.h"
#include "core/app/log.h"

namespace rv {

std::string FillInserts(std::string_view text, std::initializer_list<std::string_view> inserts) {
  const std::vector<std::string_view> values(inserts);
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%' || i + 1 >= text.size()) {
      out.push_back(text[i]);
      continue;
    }
    const char c = text[i + 1];
    if (c == '%') {
      out.push_back('%');
      ++i;
    } else if (c >= '1' && c <= '9') {
      const size_t k = static_cast<size_t>(c - '1');
      if (k < values.size()) out.append(values[k]);
      ++i;
    } else if (c == 'd' || c == 'u' || c == 's' || c == 'i') {
      if (next < values.size()) out.append(values[next++]);
      ++i;
    } else if (c == 'l' && i + 2 < text.size() &&
               (text[i + 2] == 'd' || text[i + 2] == 'u' || text[i + 2] == 's')) {
      if (next < values.size()) out.append(values[next++]);
      i += 2;
    } else {
      out.push_back('%');
    }
  }
  return out;
}

std::string LangText(int id, std::initializer_list<std::string_view> inserts) {
  const std::string text = LangString(id);
  if (text.empty()) {
    LogLine(" ResFailed: String id = %d ", id);
    return {};
  }
  return FillInserts(text, inserts);
}

}  // namespace rv
