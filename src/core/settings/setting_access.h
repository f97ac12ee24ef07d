// Reading and writing one described setting through a settings handler. A null handler (no
// settings established yet) reads every key as its default and refuses every write.
#pragma once

#include <string>
#include <string_view>

#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"

namespace rv {

int GetSetting(ISettingHandler* settings, const SettingKey& key,
               SettingReader reader = SettingReader::General);
bool GetSettingFlag(ISettingHandler* settings, const SettingKey& key,
                    SettingReader reader = SettingReader::General);
std::string GetSettingText(ISettingHandler* settings, const SettingKey& key,
                           SettingReader reader = SettingReader::General);
// A key whose default only its reader knows (the engine's own pitch, for one).
int GetSettingOr(ISettingHandler* settings, const SettingKey& key, int def);

bool PutSetting(ISettingHandler* settings, const SettingKey& key, int value);
// Stores 1 or 0.
bool PutSettingFlag(ISettingHandler* settings, const SettingKey& key, bool on);
bool PutSettingText(ISettingHandler* settings, const SettingKey& key, std::string_view value);
bool RemoveSetting(ISettingHandler* settings, const SettingKey& key);

}  // namespace rv
