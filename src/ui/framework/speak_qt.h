// Speaking from the window layer: Qt text to the speech dispatcher at a priority.
#pragma once

#include <QString>

namespace rv {

// Hands `text` to the dispatcher at `priority`; false when nothing is loaded or speech is muted.
bool SpeakQ(const QString& text, int priority);

}  // namespace rv
