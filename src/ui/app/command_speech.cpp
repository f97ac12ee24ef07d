/*
 * Stops reading speech unless the application property says the menus were just left for this
 * command.
 */
#include "ui/app/command_speech.h"

#include <QApplication>
#include <QVariant>

#include "ui/framework/access_helper.h"

namespace rv {

void CommandSpeech::StopSpeech() {
  if (qApp && qApp->property(kMenusLeftForCommandProperty).toBool()) return;
  reading_.StopSpeech();
}

}  // namespace rv
