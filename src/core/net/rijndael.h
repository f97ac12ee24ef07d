// AES with a 128-bit block and a 128-bit key, one block at a time (the cipher of the stored
// download password), and the digests the update check compares: MD5 of a bulletin, SHA-256 of
// an installer. OpenSSL's libcrypto does the arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

class CRijndael {
 public:
  static constexpr std::size_t kBlockSize = 16;
  static constexpr std::size_t kKeySize = 16;

  // False when the key is not exactly 16 bytes.
  bool MakeKey(std::string_view key);
  // Each call handles one 16-byte block on its own; false before MakeKey.
  bool EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const;
  bool DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const;

 private:
  bool Run(const std::uint8_t* in, std::uint8_t* out, bool encrypt) const;

  std::uint8_t key_[kKeySize] = {};
  bool keyed_ = false;
};

// Lower-case hexadecimal digests of `bytes`.
std::string Md5Hex(std::string_view bytes);
std::string Sha256Hex(std::string_view bytes);
// SHA-256 of a file's contents; false when it cannot be read.
bool Sha256HexOfFile(const std::string& path, std::string& hex);

}  // namespace rv
