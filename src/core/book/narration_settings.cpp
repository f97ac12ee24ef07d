/*
 * Reads and writes the narration settings, passing the tempo through StepNarrationTempo with a
 * step of 0 so values read and stored land on its grid.
 */
#include "core/book/narration_settings.h"

#include "core/book/narration_clip.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"

namespace rv {

bool NarrationWanted() { return GetSettingFlag(Settings(), setting::kNarration); }

int ReadNarrationTempo() { return StepNarrationTempo(GetSetting(Settings(), setting::kNarrationTempo), 0); }

bool SaveNarrationTempo(int percent) {
  return PutSetting(Settings(), setting::kNarrationTempo, StepNarrationTempo(percent, 0));
}

}  // namespace rv
