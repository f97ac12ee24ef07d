/*
 * Builds a setting handler of its own over the default program folder and the VSA/RavikaUni folder
 * of the data home, and reads the speech log path through it.
 */
#include "cli/cli_speech_log.h"

#include "core/base/paths.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"
#include "core/speech/speech_log.h"

namespace rv::cli {

std::string CliSpeechLogPath() {
  const SettingsLocations where = DefaultSettingsLocations();
  CRavikaSettingHandler handler(where.programFolder,
                                WithTrailingSlash(where.dataHome) + "VSA/RavikaUni/");
  return SpeechLogPath(CRavikaReg(&handler));
}

}  // namespace rv::cli
