// The settings handler of the program: the ISettingHandler over the per-user settings file.
// It holds the two folders; every value access goes to the file through the INI store.
#pragma once

#include <mutex>
#include <string>

#include "core/settings/setting_handler.h"

namespace rv {

class CRavikaSettingHandler : public ISettingHandler {
 public:
  CRavikaSettingHandler() = default;
  // Both folders get a trailing '/'; the settings file becomes userFolder + "ravika.ini".
  CRavikaSettingHandler(std::string programFolder, std::string userFolder);

  // Sets the folders as the constructor does (start-up, tests pointing at a temporary folder).
  void SetFolders(std::string programFolder, std::string userFolder);
  // Points the handler at another settings file, keeping the folders.
  void SetSettingsFile(std::string path);

  int GetInt(std::string_view section, std::string_view key, int def) override;
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view def) override;
  bool WriteInt(std::string_view section, std::string_view key, int value) override;
  bool WriteString(std::string_view section, std::string_view key,
                   const std::string* value) override;
  std::string GetProgramFolder() override;
  std::string GetUserFolder() override;
  std::string GetSettingsFile() override;

  // The process's one handler, the one SetSettings() is given at start-up.
  static CRavikaSettingHandler& Instance();

 private:
  std::mutex mutex_;  // guards the three strings, which start-up may set while others read
  std::string programFolder_;
  std::string userFolder_;
  std::string settingsFile_;
};

}  // namespace rv
