#include "ui/framework/speak_qt.h"

#include "core/speech/speech_functions.h"

namespace rv {
namespace {
IAccessibilityHelper* g_helper = nullptr;
}

bool SpeakQ(const QString& text, int priority) {
  CSynteHandler* d = SpeechDispatcher();
  return d && !text.isEmpty() && d->Speak(text.toStdU16String(), priority, false, nullptr, 0);
}

IAccessibilityHelper* AccessHelper() { return g_helper; }
void SetAccessHelper(IAccessibilityHelper* helper) { g_helper = helper; }

}  // namespace rv
