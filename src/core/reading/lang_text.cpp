/*
 * Looks up a language-module text by id and fills its inserts through FormatLangText; a missing
 * text is logged and gives an empty string.
 */
#include "core/reading/lang_text.h"

#include "core/app/lang_module.h"
#include "core/app/log.h"
#include "core/speech/speech_functions.h"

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
