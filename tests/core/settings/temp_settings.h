// Test helper: a settings handler over a fresh temporary per-user folder, installed as the
// process-wide handler for the life of the object. Tests of any subsystem may use it:
//   rv::test::TempSettings settings;            // empty ravika.ini in a new folder
//   settings.handler().WriteInt("Sort", "Ascend", 0);
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/base/paths.h"
#include "core/settings/ravika_setting_handler.h"

namespace rv::test {

class TempSettings {
 public:
  // `programFolder` empty: the real program folder (where the shipped data files are).
  explicit TempSettings(const std::string& programFolder = std::string()) {
    char pattern[] = "/tmp/ravika-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    root_ = made ? made : "/tmp";
    userFolder_ = root_ + "/user/";
    CreateFolders(userFolder_);
    handler_.SetFolders(programFolder.empty() ? ProgramFolder() : programFolder, userFolder_);
    previous_ = SetSettings(&handler_);
  }
  ~TempSettings() {
    SetSettings(previous_);
    std::error_code ec;
    if (root_ != "/tmp") std::filesystem::remove_all(root_, ec);
  }
  TempSettings(const TempSettings&) = delete;
  TempSettings& operator=(const TempSettings&) = delete;

  CRavikaSettingHandler& handler() { return handler_; }
  // The scratch folder that holds the per-user folder "user/"; no trailing '/'.
  const std::string& root() const { return root_; }
  const std::string& userFolder() const { return userFolder_; }
  std::string settingsFile() { return handler_.GetSettingsFile(); }

 private:
  std::string root_;
  std::string userFolder_;
  CRavikaSettingHandler handler_;
  ISettingHandler* previous_ = nullptr;
};

}  // namespace rv::test
