// Bulletins of the publisher's service: a text shown once when it changes (its MD5 digest is kept
// in [Settings] LastInfoMd5) and kept in "ViimeinenInfo.txt" in the per-user folder for the
// show-bulletin command.
#pragma once

#include <optional>
#include <string>

#include "core/settings/ravika_reg.h"

namespace rv {

struct BulletinCheck {
  bool result = false;  // something is (or would be) shown
  std::string text;     // the text to show when `result` and `show`
};

// `bulletin` is the record's text, if the record had one. Not forced: only a new text counts.
// Forced without show: whether a text is available (the command's enable rule). A new text is
// stored (digest and file) whatever the flags.
BulletinCheck CheckBulletin(const CRavikaReg& reg, const std::optional<std::string>& bulletin, bool forced, bool show);

// "%sViimeinenInfo.txt" of the per-user folder.
std::string BulletinFilePath(const CRavikaReg& reg);

// The message box text: "SVU-Tiedote:\n\n" and the bulletin.
std::string BulletinMessage(const std::string& text);

}  // namespace rv
