/*
 * Resolves a key's default for one reader, falling back to the key's own default, and forms a
 * family's whole key from a run-time name or a two-digit slot.
 */
#include "core/settings/setting_keys.h"

#include "core/base/format.h"

namespace rv {

int SettingKey::NumberFor(SettingReader reader) const {
  for (const ReaderDefault& d : readers)
    if (d.reader == reader) return d.number;
  return number;
}

std::string_view SettingKey::TextFor(SettingReader reader) const {
  for (const ReaderDefault& d : readers)
    if (d.reader == reader) return d.text;
  return text;
}

SettingKey SettingFamily::Named(std::string_view name) const {
  // For section families, kVoiceSpeed.Named("Finnish") is [Finnish] Speed; for key families,
  // kMarginLeft.Named("Article") is [Margins] Article.Left.
  if (formed == Formed::Section) return {std::string(name), fixed, type, number, text, readers};
  return {fixed, std::string(name) + std::string(keySuffix), type, number, text, readers};
}

SettingKey SettingFamily::Numbered(int slot) const {
  return Named(Format("%02d", slot));
}

}  // namespace rv
