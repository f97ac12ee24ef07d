// Bringing the settings into being at start: the per-user folder, the settings file copied from
// the shipped defaults on first start, the fix-ups every start makes, and taking over the
// settings and bookmarks of an earlier installation.
#pragma once

#include <functional>
#include <string>

#include "core/settings/ravika_setting_handler.h"

namespace rv {

struct SettingsLocations {
  std::string programFolder;  // where RavikaOletus.ini is; trailing '/' optional
  std::string dataHome;       // the user's data folder ($XDG_DATA_HOME); VSA/ goes under it
};

// The locations of this process: ProgramFolder() and XdgDataHome().
SettingsLocations DefaultSettingsLocations();

struct EstablishResult {
  bool ok = false;
  bool firstStart = false;  // the settings file was created from the defaults now
  std::string message;      // when !ok: the error text to show before the start ends
};

// Creates dataHome/VSA/RavikaUni/, points `handler` at it and its ravika.ini, creates the file
// from RavikaOletus.ini when it is missing (never overwriting one that appears meanwhile) and
// runs the upgrade fix-ups.
EstablishResult EstablishSettingsFile(CRavikaSettingHandler& handler,
                                      const SettingsLocations& where);

// Every start: an old default server host is replaced by the current one, and an update
// installer left behind is deleted (the key with it once the file is gone).
void ApplyUpgradeFixups(ISettingHandler& handler);

// Converts an earlier installation's bookmark file into the current layout; true on success.
// The bookmark store provides it, so that settings need not depend on bookmarks.
using OldBookmarkConverter =
    std::function<bool(const std::string& oldFile, const std::string& newFile)>;

// First start only: dataHome/VSA/Ravika/ravika.ini replaces the new settings file, and that
// folder's bookmarks.dat is converted into the per-user folder unless one is there already.
void TakeOverEarlierInstallation(ISettingHandler& handler, const SettingsLocations& where,
                                 const OldBookmarkConverter& convertBookmarks);

// Copies `from` to `to` through a temporary file. With `overwrite` false an existing target is
// left alone and the copy fails with EEXIST. The copy is readable by its owner alone (0600). On
// failure `error` holds the errno value.
bool CopySettingsFile(const std::string& from, const std::string& to, bool overwrite, int& error);

}  // namespace rv
