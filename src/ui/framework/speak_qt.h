// Speaking from the window layer: Qt text to the speech dispatcher at a priority, and the
// accessibility helper that dialogs hold back while they speak for themselves.
#pragma once

#include <QString>

namespace rv {

class IAccessibilityHelper;

// Hands `text` to the dispatcher at `priority`; false when nothing is loaded or speech is muted.
bool SpeakQ(const QString& text, int priority);

// The running accessibility helper, or null; set by the application.
IAccessibilityHelper* AccessHelper();
void SetAccessHelper(IAccessibilityHelper* helper);

}  // namespace rv
