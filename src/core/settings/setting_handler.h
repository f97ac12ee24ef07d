// The settings interface every module uses. One instance serves the whole process; module code
// reaches it through Settings(). Names are plain INI section and key names, values UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rv {

class ISettingHandler {
 public:
  virtual ~ISettingHandler() = default;

  // The decimal number at the start of the stored value (0 when there is none), or `def` when
  // the key is absent.
  virtual int GetInt(std::string_view section, std::string_view key, int def) = 0;
  // The stored string, or `def` when the key is absent.
  virtual std::string GetString(std::string_view section, std::string_view key,
                                std::string_view def) = 0;
  virtual bool WriteInt(std::string_view section, std::string_view key, int value) = 0;
  // A null value deletes the key.
  virtual bool WriteString(std::string_view section, std::string_view key,
                           const std::string* value) = 0;
  // Folders end with '/'.
  virtual std::string GetProgramFolder() = 0;
  virtual std::string GetUserFolder() = 0;
  virtual std::string GetSettingsFile() = 0;
};

// The process-wide handler. Never null once the settings are established.
ISettingHandler* Settings();
// Replaces the process-wide handler (start-up, tests); returns the previous one.
ISettingHandler* SetSettings(ISettingHandler* handler);

}  // namespace rv
