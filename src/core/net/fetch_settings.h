// The settings of section "Nettilataus": the download server, the login, the sounds and the
// switches of a fetch run, with the stored password enciphered under [Nettilataus] PassWordKey.
#pragma once

#include <string>
#include <string_view>

#include "core/settings/ravika_reg.h"

namespace rv {

// The password as stored: UTF-8 bytes padded with line feeds to whole 16-byte blocks, each block
// enciphered on its own with `key` (16 bytes), written as upper-case hexadecimal pairs. An empty
// password is stored empty. False when the key is not 16 bytes.
bool EncipherPassword(std::string_view password, std::string_view key, std::string& stored);
// The reverse: false when the key is not 16 bytes or `stored` is not whole blocks of
// hexadecimal pairs. The text ends at the first line feed.
bool DecipherPassword(std::string_view stored, std::string_view key, std::string& password);

// Overwrites a copy of a password before it is let go.
void WipeSecret(std::string& secret);

struct FetchSettings {
  std::string server;  // "host" or "host:port"
  std::string userName;
  bool autoLogin = true;
  bool rememberLast = true;
  bool rememberLastSelected = true;
  bool soundNotify = true;
  std::string soundFile;     // resolved: a relative name is taken in the program folder
  std::string badSoundFile;  // the same
  bool setTime = false;
  bool noReplace = false;
};

// The settings as a run reads them (AutoLogin on when absent).
FetchSettings ReadFetchSettings(const CRavikaReg& reg);
// A sound name as stored: relative names are inside the program folder; empty stays empty.
std::string ResolveSoundFile(const CRavikaReg& reg, std::string_view stored);

// The stored password deciphered; false (and an empty text) when it cannot be read.
bool ReadFetchPassword(const CRavikaReg& reg, std::string& password);
bool StoreFetchPassword(const CRavikaReg& reg, std::string_view password);

}  // namespace rv
