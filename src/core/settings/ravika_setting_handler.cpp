/*
 * CRavikaSettingHandler implements ISettingHandler over one INI file path held under a mutex. Each
 * value call copies the path under the lock, then reads or writes through IniReadString or
 * IniWriteString without holding the lock, so file work never blocks SetFolders and each call uses
 * the path that was current when it began. Integers are stored as decimal text and parsed back
 * with IniValueToInt.
 */
#include "core/settings/ravika_setting_handler.h"

#include "core/base/paths.h"
#include "core/settings/ini_file.h"

namespace rv {

CRavikaSettingHandler::CRavikaSettingHandler(std::string programFolder, std::string userFolder) {
  SetFolders(std::move(programFolder), std::move(userFolder));
}

void CRavikaSettingHandler::SetFolders(std::string programFolder, std::string userFolder) {
  std::lock_guard<std::mutex> lock(mutex_);
  programFolder_ = WithTrailingSlash(programFolder);
  userFolder_ = WithTrailingSlash(userFolder);
  // Also discards any path set by SetSettingsFile. When the slashed user folder is empty no file
  // is set, and WriteString then returns false.
  settingsFile_ = userFolder_.empty() ? std::string() : userFolder_ + "ravika.ini";
}

void CRavikaSettingHandler::SetSettingsFile(std::string path) {
  std::lock_guard<std::mutex> lock(mutex_);
  settingsFile_ = std::move(path);
}

int CRavikaSettingHandler::GetInt(std::string_view section, std::string_view key, int def) {
  const auto v = IniReadString(GetSettingsFile(), section, key);
  // A present value is always parsed, so def applies only when the key is absent.
  return v ? IniValueToInt(*v) : def;
}

std::string CRavikaSettingHandler::GetString(std::string_view section, std::string_view key,
                                             std::string_view def) {
  auto v = IniReadString(GetSettingsFile(), section, key);
  return v ? std::move(*v) : std::string(def);
}

bool CRavikaSettingHandler::WriteInt(std::string_view section, std::string_view key, int value) {
  // For example, -5 is stored as the text "-5".
  const std::string text = std::to_string(value);
  return WriteString(section, key, &text);
}

bool CRavikaSettingHandler::WriteString(std::string_view section, std::string_view key,
                                        const std::string* value) {
  const std::string file = GetSettingsFile();
  // A null value is passed through, which removes the key.
  return !file.empty() && IniWriteString(file, section, key, value);
}

std::string CRavikaSettingHandler::GetProgramFolder() {
  std::lock_guard<std::mutex> lock(mutex_);
  return programFolder_;
}

std::string CRavikaSettingHandler::GetUserFolder() {
  std::lock_guard<std::mutex> lock(mutex_);
  return userFolder_;
}

std::string CRavikaSettingHandler::GetSettingsFile() {
  std::lock_guard<std::mutex> lock(mutex_);
  return settingsFile_;
}

CRavikaSettingHandler& CRavikaSettingHandler::Instance() {
  // A function-local static, built on first call with empty folders until SetFolders is called.
  static CRavikaSettingHandler handler;
  return handler;
}

}  // namespace rv
