/*
 * Maps a SettingKey's section and key onto handler calls. Every function accepts a null handler:
 * reads then return the key's default for the reader, and writes return false. Flags are stored as
 * the integers 1 and 0.
 */
#include "core/settings/setting_access.h"

namespace rv {

int GetSetting(ISettingHandler* settings, const SettingKey& key, SettingReader reader) {
  return GetSettingOr(settings, key, key.NumberFor(reader));
}

bool GetSettingFlag(ISettingHandler* settings, const SettingKey& key, SettingReader reader) {
  // Any non-zero value, such as 2 or -1, counts as on.
  return GetSetting(settings, key, reader) != 0;
}

std::string GetSettingText(ISettingHandler* settings, const SettingKey& key,
                           SettingReader reader) {
  const std::string_view def = key.TextFor(reader);
  return settings ? settings->GetString(key.section, key.key, def) : std::string(def);
}

int GetSettingOr(ISettingHandler* settings, const SettingKey& key, int def) {
  return settings ? settings->GetInt(key.section, key.key, def) : def;
}

bool PutSetting(ISettingHandler* settings, const SettingKey& key, int value) {
  return settings && settings->WriteInt(key.section, key.key, value);
}

bool PutSettingFlag(ISettingHandler* settings, const SettingKey& key, bool on) {
  return PutSetting(settings, key, on ? 1 : 0);
}

bool PutSettingText(ISettingHandler* settings, const SettingKey& key, std::string_view value) {
  // WriteString takes a pointer because null means remove (RemoveSetting passes nullptr), so the
  // text is copied into a std::string first.
  const std::string v(value);
  return settings && settings->WriteString(key.section, key.key, &v);
}

bool RemoveSetting(ISettingHandler* settings, const SettingKey& key) {
  return settings && settings->WriteString(key.section, key.key, nullptr);
}

}  // namespace rv
