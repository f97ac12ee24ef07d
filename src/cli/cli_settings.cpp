/*
 * Finds or makes this user's settings file through the shared setting handler, and only when that
 * succeeds installs the handler as the current settings.
 */
#include "cli/cli_settings.h"

#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"

namespace rv::cli {

bool UseUserSettings(std::string& error) {
  CRavikaSettingHandler& handler = CRavikaSettingHandler::Instance();
  const EstablishResult established = EstablishSettingsFile(handler, DefaultSettingsLocations());
  if (!established.ok) {
    error = established.message;
    return false;
  }
  SetSettings(&handler);
  return true;
}

}  // namespace rv::cli
