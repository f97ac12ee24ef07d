/*
 * Looks up a language-module string by id and fills in the given values; a missing or empty string
 * is logged and gives empty text.
 */
#include "core/lang/lang_text.h"

#include "core/base/format.h"
#include "core/lang/lang_module.h"
#include "core/log/log.h"

namespace rv {

std::string LangText(int id, std::initializer_list<std::string_view> inserts) {
  const std::string text = LangString(id);
  if (text.empty()) {
    LogLine(" ResFailed: String id = %d ", id);
    return {};
  }
  return FormatLangText(text, inserts);
}

}  // namespace rv
