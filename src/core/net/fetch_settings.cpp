/*
 * Stores and reads the fetch settings kept in CRavikaReg, including the download password. Storing
 * enciphers the password block by block through CRijndael under the PassWordKey text and writes
 * the result as hex. Reading reverses those steps. ReadFetchSettings copies each setting and
 * resolves the two sound names against the program folder. WipeSecret overwrites the plain text in
 * EncipherPassword and the stored hex in ReadFetchPassword before they are dropped.
 */
#include "core/net/fetch_settings.h"

#include <algorithm>
#include <cstring>

#include "core/base/paths.h"
#include "core/net/rijndael.h"

namespace rv {

namespace {

// Gives the value of one hex digit in either case, or -1; DecipherPassword treats -1 as a stored
// text it cannot read.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool EncipherPassword(std::string_view password, std::string_view key, std::string& stored) {
  // Cleared first so that every false return leaves no partial hex behind.
  stored.clear();
  CRijndael aes;
  if (!aes.MakeKey(key)) return false;
  std::string plain(password);
  const std::size_t block = CRijndael::kBlockSize;
  // Pads with line feeds to a whole number of blocks. A 5-byte password gets 11 line feeds, a
  // 16-byte one gets none, and an empty one gets none and so yields no blocks at all.
  // DecipherPassword cuts at the first line feed, so a password that contains one is cut there as
  // well.
  plain.append((block - plain.size() % block) % block, '\n');
  static const char digits[] = "0123456789ABCDEF";
  std::uint8_t out[CRijndael::kBlockSize];
  for (std::size_t at = 0; at < plain.size(); at += block) {
    if (!aes.EncryptBlock(reinterpret_cast<const std::uint8_t*>(plain.data() + at), out)) {
      WipeSecret(plain);
      stored.clear();
      return false;
    }
    // Each ciphertext byte becomes two upper-case digits, high nibble first, so one block gives 32
    // characters.
    for (std::uint8_t b : out) {
      stored += digits[b >> 4];
      stored += digits[b & 15];
    }
  }
  WipeSecret(plain);
  return true;
}

bool DecipherPassword(std::string_view stored, std::string_view key, std::string& password) {
  password.clear();
  CRijndael aes;
  if (!aes.MakeKey(key)) return false;
  const std::size_t block = CRijndael::kBlockSize;
  // Only whole 32-character groups pass. An empty text passes too and deciphers to an empty
  // password; the even length also keeps stored[i + 1] in range.
  if (stored.size() % (2 * block) != 0) return false;
  std::string cipher;
  for (std::size_t i = 0; i < stored.size(); i += 2) {
    const int hi = HexDigit(stored[i]);
    const int lo = HexDigit(stored[i + 1]);
    if (hi < 0 || lo < 0) return false;
    cipher += static_cast<char>(hi * 16 + lo);
  }
  std::uint8_t out[CRijndael::kBlockSize];
  for (std::size_t at = 0; at < cipher.size(); at += block) {
    // A block that fails throws away whatever was already deciphered.
    if (!aes.DecryptBlock(reinterpret_cast<const std::uint8_t*>(cipher.data() + at), out)) {
      WipeSecret(password);
      return false;
    }
    password.append(reinterpret_cast<const char*>(out), block);
  }
  // Clears the last plaintext block from the stack.
  std::memset(out, 0, sizeof out);
  // Everything from the first line feed on is padding. It is blanked before the resize so the
  // dropped bytes do not linger in the buffer. For example, "abc" followed by 13 line feeds ends
  // at 3.
  const std::size_t end = password.find('\n');
  if (end != std::string::npos) {
    std::fill(password.begin() + static_cast<std::ptrdiff_t>(end), password.end(), ' ');
    password.resize(end);
  }
  return true;
}

void WipeSecret(std::string& secret) {
  // Writes through volatile so the overwrite is not removed as a dead store ahead of clear().
  volatile char* p = secret.data();
  for (std::size_t i = 0; i < secret.size(); ++i) p[i] = ' ';
  secret.clear();
}

std::string ResolveSoundFile(const CRavikaReg& reg, std::string_view stored) {
  // An empty or absolute value is returned as expanded. A relative one is appended to the program
  // folder text exactly as that text stands.
  const std::string value = ExpandHomeFolder(stored);
  if (value.empty() || !IsRelativePath(value)) return value;
  return reg.GetProgramFolder() + value;
}

FetchSettings ReadFetchSettings(const CRavikaReg& reg) {
  FetchSettings s;
  s.server = reg.GetText(setting::kServer, SettingReader::Fetching);
  s.userName = reg.GetText(setting::kUserName, SettingReader::Fetching);
  s.autoLogin = reg.GetFlag(setting::kAutoLogin, SettingReader::Fetching);
  s.rememberLast = reg.GetFlag(setting::kRememberLast, SettingReader::Fetching);
  s.rememberLastSelected = reg.GetFlag(setting::kRememberLastSelected, SettingReader::Fetching);
  s.soundNotify = reg.GetFlag(setting::kSoundNotify, SettingReader::Fetching);
  s.soundFile = ResolveSoundFile(reg, reg.GetText(setting::kSoundFile, SettingReader::Fetching));
  s.badSoundFile = ResolveSoundFile(reg, reg.GetText(setting::kBadSoundFile, SettingReader::Fetching));
  s.setTime = reg.GetFlag(setting::kSetTime, SettingReader::Fetching);
  s.noReplace = reg.GetFlag(setting::kNoReplace, SettingReader::Fetching);
  return s;
}

bool ReadFetchPassword(const CRavikaReg& reg, std::string& password) {
  // The stored hex is wiped after use, whether or not deciphering succeeded.
  std::string stored = reg.GetText(setting::kPassWord);
  const bool ok = DecipherPassword(stored, reg.GetText(setting::kPassWordKey), password);
  WipeSecret(stored);
  return ok;
}

bool StoreFetchPassword(const CRavikaReg& reg, std::string_view password) {
  std::string stored;
  // Nothing is written when enciphering fails, so a key of the wrong size leaves the old stored
  // value in place.
  if (!EncipherPassword(password, reg.GetText(setting::kPassWordKey), stored)) return false;
  return reg.SetText(setting::kPassWord, stored);
}

}  // namespace rv
