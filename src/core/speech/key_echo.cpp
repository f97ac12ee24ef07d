/*
 * Chooses the text spoken for a typed or deleted character, and whether each echo cuts speech.
 */
#include "core/speech/key_echo.h"

#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/base/text_convert.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_priority.h"

namespace rv {

std::u16string TypedCharacterEcho(char16_t c) {
  if (c <= 27 && c != u'\r' && c != u'\t') return {};
  return CharName(c);
}

std::u16string BackspaceEcho(std::u16string_view text, std::size_t caret) {
  if (caret == 0 || caret > text.size()) return Utf8ToUtf16(LangString(kStrTextStart));
  return CharName(text[caret - 1]);
}

std::u16string DeleteEcho(std::u16string_view text, std::size_t caret) {
  if (caret >= text.size()) return u"lopussa.";
  return CharName(text[caret]);
}

// A typed character right after another stops nothing and gets the announcement level negated. Any
// other key ends the run, stops speech first and uses kPriorityAnnouncement.
EchoOrder CTypingRun::OnKey(bool typedCharacter) {
  const bool continuing = typing_ && typedCharacter;
  typing_ = typedCharacter;
  if (continuing) return {false, -kPriorityAnnouncement};
  return {true, kPriorityAnnouncement};
}

}  // namespace rv
