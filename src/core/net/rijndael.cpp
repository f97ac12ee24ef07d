/*
 * Runs AES-128 one block at a time and computes MD5 and SHA-256 digests through libcrypto. The
 * library is opened at run time and its functions are bound into one table of function pointers.
 * Run and the digest functions call LoadCrypto first and fail when it returns null. The deleters
 * and helpers that read g_crypto directly therefore run only after a successful bind. CRijndael
 * keeps only a copied key, and each block gets a fresh cipher context, so no cipher state carries
 * over between blocks or calls.
 */
#include "core/net/rijndael.h"

#include <openssl/evp.h>

#include <cstring>
#include <fstream>
#include <memory>

#include "core/base/shared_library.h"

namespace rv {

namespace {

// libcrypto, opened the first time a password or a download is checked: nothing else the
// programs do needs it.
struct Crypto {
  EVP_CIPHER_CTX* (*cipher_ctx_new)();
  void (*cipher_ctx_free)(EVP_CIPHER_CTX* ctx);
  int (*cipher_ctx_set_padding)(EVP_CIPHER_CTX* ctx, int pad);
  int (*cipher_init_ex)(EVP_CIPHER_CTX* ctx, const EVP_CIPHER* cipher, ENGINE* engine, const unsigned char* key,
                        const unsigned char* iv, int enc);
  int (*cipher_update)(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl, const unsigned char* in, int inl);
  int (*cipher_final_ex)(EVP_CIPHER_CTX* ctx, unsigned char* out, int* outl);
  const EVP_CIPHER* (*aes_128_ecb)();
  EVP_MD_CTX* (*md_ctx_new)();
  void (*md_ctx_free)(EVP_MD_CTX* ctx);
  int (*digest)(const void* data, std::size_t count, unsigned char* md, unsigned* size, const EVP_MD* type,
                ENGINE* engine);
  int (*digest_init_ex)(EVP_MD_CTX* ctx, const EVP_MD* type, ENGINE* engine);
  int (*digest_update)(EVP_MD_CTX* ctx, const void* data, std::size_t count);
  int (*digest_final_ex)(EVP_MD_CTX* ctx, unsigned char* md, unsigned* size);
  const EVP_MD* (*md5)();
  const EVP_MD* (*sha256)();
};

// All null until BindCrypto fills it. It is read through the pointer LoadCrypto returns, or by the
// deleters once a context exists.
Crypto g_crypto{};

// Binds each symbol in turn and stops at the first one Bind cannot resolve; all fifteen must bind
// for a true result.
bool BindCrypto(SharedLibrary& lib) {
  Crypto& c = g_crypto;
  return lib.Bind(c.cipher_ctx_new, "EVP_CIPHER_CTX_new") && lib.Bind(c.cipher_ctx_free, "EVP_CIPHER_CTX_free") &&
         lib.Bind(c.cipher_ctx_set_padding, "EVP_CIPHER_CTX_set_padding") &&
         lib.Bind(c.cipher_init_ex, "EVP_CipherInit_ex") && lib.Bind(c.cipher_update, "EVP_CipherUpdate") &&
         lib.Bind(c.cipher_final_ex, "EVP_CipherFinal_ex") && lib.Bind(c.aes_128_ecb, "EVP_aes_128_ecb") &&
         lib.Bind(c.md_ctx_new, "EVP_MD_CTX_new") && lib.Bind(c.md_ctx_free, "EVP_MD_CTX_free") &&
         lib.Bind(c.digest, "EVP_Digest") && lib.Bind(c.digest_init_ex, "EVP_DigestInit_ex") &&
         lib.Bind(c.digest_update, "EVP_DigestUpdate") && lib.Bind(c.digest_final_ex, "EVP_DigestFinal_ex") &&
         lib.Bind(c.md5, "EVP_md5") && lib.Bind(c.sha256, "EVP_sha256");
}

// nullptr when libcrypto cannot be used: every caller then fails as on a crypto error.
const Crypto* LoadCrypto() {
  // Created on the first call and never deleted, so the library handle stays open for the rest of
  // the process.
  static SharedLibrary* const library = new SharedLibrary("libcrypto.so.3");
  return library->Load(BindCrypto) ? &g_crypto : nullptr;
}

// Deleters for unique_ptr. They read g_crypto directly, which works because contexts are created
// only after LoadCrypto has succeeded.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* c) const { g_crypto.cipher_ctx_free(c); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { g_crypto.md_ctx_free(c); }
};

// Writes two lower-case digits per byte, high nibble first: bytes 0xAB 0x01 give "ab01".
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

// md picks the table entry that names the digest, so MD5 and SHA-256 share one path. An empty
// result means libcrypto is unavailable or the digest failed.
std::string DigestHex(const EVP_MD* (*Crypto::*md)(), std::string_view bytes) {
  const Crypto* c = LoadCrypto();
  if (!c) return {};
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!c->digest(bytes.data(), bytes.size(), digest, &length, (c->*md)(), nullptr)) return {};
  return ToHex(digest, length);
}

}  // namespace

bool CRijndael::MakeKey(std::string_view key) {
  // Accepts only 16-byte keys; a failed call leaves any earlier key and keyed_ as they were.
  if (key.size() != kKeySize) return false;
  std::memcpy(key_, key.data(), kKeySize);
  keyed_ = true;
  return true;
}

bool CRijndael::EncryptBlock(const std::uint8_t* in, std::uint8_t* out) const { return Run(in, out, true); }

bool CRijndael::DecryptBlock(const std::uint8_t* in, std::uint8_t* out) const { return Run(in, out, false); }

// Uses ECB mode with no IV: each block is enciphered on its own, so equal input blocks give equal
// output blocks.
bool CRijndael::Run(const std::uint8_t* in, std::uint8_t* out, bool encrypt) const {
  const Crypto* c = LoadCrypto();
  if (!keyed_ || !c) return false;
  std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree> ctx(c->cipher_ctx_new());
  if (!ctx || !c->cipher_init_ex(ctx.get(), c->aes_128_ecb(), nullptr, key_, nullptr, encrypt ? 1 : 0)) {
    return false;
  }
  // Turns padding off because the input is exactly one block: update writes 16 bytes and final
  // writes none. With padding on, final would add a padding block on encryption or check for one
  // on decryption.
  c->cipher_ctx_set_padding(ctx.get(), 0);
  int written = 0;
  if (!c->cipher_update(ctx.get(), out, &written, in, static_cast<int>(kBlockSize))) return false;
  int tail = 0;
  if (!c->cipher_final_ex(ctx.get(), out + written, &tail)) return false;
  // Succeeds only when exactly one block came out in total.
  return written + tail == static_cast<int>(kBlockSize);
}

std::string Md5Hex(std::string_view bytes) { return DigestHex(&Crypto::md5, bytes); }

std::string Sha256Hex(std::string_view bytes) { return DigestHex(&Crypto::sha256, bytes); }

bool Sha256HexOfFile(const std::string& path, std::string& hex) {
  const Crypto* c = LoadCrypto();
  std::ifstream in(path, std::ios::binary);
  if (!in || !c) return false;
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(c->md_ctx_new());
  if (!ctx || !c->digest_init_ex(ctx.get(), c->sha256(), nullptr)) return false;
  char block[16384];
  // The last read fails when fewer than 16384 bytes remain, but gcount still holds them. A
  // 20000-byte file is therefore hashed as 16384 bytes and then 3616, and the loop ends on a read
  // that gets nothing.
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    if (!c->digest_update(ctx.get(), block, static_cast<std::size_t>(in.gcount()))) return false;
  }
  // bad() separates a real read error from the normal end of file that stopped the loop.
  if (in.bad()) return false;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned length = 0;
  if (!c->digest_final_ex(ctx.get(), digest, &length)) return false;
  hex = ToHex(digest, length);
  return true;
}

}  // namespace rv
