#include "core/net/rijndael.h"

#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <memory>

namespace rv {

namespace {

struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

std::string ToHex(const unsigned char* bytes, unsigned length) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned i = 0; i < length; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out;
}

std::string DigestHex(const EVP_MD* md, std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &length, md, nullptr)) return {};
  return ToHex(digest, length);
}

}  // namespace

bool CRijndael::MakeKey(std::string_view key) {
  if (key.size() != kKeySize) return false;
  std::memcpy(key_, key.data(), kKeySize);
  keyed_ = true;
  return true;
}

bool CRijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const { return Run(in, out, true); }

bool CRijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const { return Run(in, out, false); }

bool CRijndael::Run(const std::uint8_t* in, std::uint8_t* out, bool encrypt) const {
  if (!keyed_) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(EVP_CIPHER_CTX_new());
  if (!ctx || !EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key_, nullptr, encrypt ? 1 : 0)) {
    return false;
  }
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  int written = 0;
  if (!EVP_CipherUpdate(ctx.get(), out, &written, in, static_cast<int>(kBlockSize))) return false;
  int tail = 0;
  if (!EVP_CipherFinal_ex(ctx.get(), out + written, &tail)) return false;
  return written + tail == static_cast<int>(kBlockSize);
}

std::string Md5Hex(std::string_view bytes) { return DigestHex(EVP_md5(), bytes); }

std::string Sha256Hex(std::string_view bytes) { return DigestHex(EVP_sha256(), bytes); }

bool Sha256HexOfFile(const std::string& path, std::string& hex) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr)) return false;
  char block[16384];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    if (!EVP_DigestUpdate(ctx.get(), block, static_cast<std::size_t>(in.gcount()))) return false;
  }
  if (in.bad()) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!EVP_DigestFinal_ex(ctx.get(), digest, &length)) return false;
  hex = ToHex(digest, length);
  return true;
}

}  // namespace rv
