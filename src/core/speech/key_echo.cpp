#include "core/speech/key_echo.h"

#include "core/lang/lang_module.h"
#include "core/base/text_convert.h"
#include "core/speech/char_names.h"
#include "core/speech/speech_functions.h"

namespace rv {

namespace {

void SayNow(const std::u16string& text) {
  CSynteHandler* d = SpeechDispatcher();
  if (!d || !d->IsLoaded()) return;
  d->Stop(0);
  d->Speak(text, kPriorityAnnouncement, false, nullptr, 0);
}

}  // namespace

bool EchoTypedCharacter(char16_t c) {
  if (c <= 27 && c != u'\r' && c != u'\t') return false;
  SayNow(CharName(c));
  return true;
}

void EchoBackspace(std::u16string_view text, std::size_t caret) {
  if (caret == 0 || caret > text.size()) {
    SayNow(Utf8ToUtf16(LangString(kStrTextStart)));
    return;
  }
  SayNow(CharName(text[caret - 1]));
}

void EchoDelete(std::u16string_view text, std::size_t caret) {
  if (caret >= text.size()) {
    SayNow(u"lopussa.");
    return;
  }
  SayNow(CharName(text[caret]));
}

}  // namespace rv
