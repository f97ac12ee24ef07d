// Test helper: a settings handler over a fresh temporary per-user folder, installed as the
// process-wide handler for the life of the object. Tests of any subsystem may use it:
//   rv::test::TempSettings settings;            // empty ravika.ini in a new folder
//   settings.handler().WriteInt("Sort", "Ascend", 0);
#pragma once

#include <string>

#include "core/base/paths.h"
#include "core/settings/ravika_setting_handler.h"
#include "support/temp_folder.h"

namespace rv::test {

class TempSettings {
 public:
  // `programFolder` empty: the real program folder (where the shipped data files are).
  explicit TempSettings(const std::string& programFolder = std::string())
      : userFolder_(folder_.Folder("user") + "/") {
    handler_.SetFolders(programFolder.empty() ? ProgramFolder() : programFolder, userFolder_);
    previous_ = SetSettings(&handler_);
  }
  ~TempSettings() { SetSettings(previous_); }
  TempSettings(const TempSettings&) = delete;
  TempSettings& operator=(const TempSettings&) = delete;

  CRavikaSettingHandler& handler() { return handler_; }
  // The scratch folder that holds the per-user folder "user/"; no trailing '/'.
  const std::string& root() const { return folder_.root(); }
  const std::string& userFolder() const { return userFolder_; }
  std::string settingsFile() { return handler_.GetSettingsFile(); }

 private:
  TempFolder folder_;
  std::string userFolder_;
  CRavikaSettingHandler handler_;
  ISettingHandler* previous_ = nullptr;
};

}  // namespace rv::test
