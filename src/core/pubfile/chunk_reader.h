// Reading control and data files: little-endian fields, counted strings and chunk bodies held
// in memory; the other side of ChunkWriter. Any read past the body fails.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace ph {

inline uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// Whether the four bytes at `p` are the chunk tag `tag`.
inline bool TagIs(const unsigned char* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

class ChunkReader {
 public:
  ChunkReader(const unsigned char* p, size_t size) : p_(p), size_(size) {}
  ChunkReader(std::string_view bytes)
      : ChunkReader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) {}
  size_t Offset() const { return at_; }
  size_t Size() const { return size_; }

  bool Skip(size_t n) {
    if (size_ - at_ < n) return false;
    at_ += n;
    return true;
  }
  bool U8(uint8_t& v) {
    if (size_ - at_ < 1) return false;
    v = p_[at_++];
    return true;
  }
  bool U16(uint16_t& v) {
    if (size_ - at_ < 2) return false;
    v = ReadU16(p_ + at_);
    at_ += 2;
    return true;
  }
  bool U32(uint32_t& v) {
    if (size_ - at_ < 4) return false;
    v = ReadU32(p_ + at_);
    at_ += 4;
    return true;
  }
  // Counted string: count byte, the bytes, a pad byte when the count is even; cut at a 0.
  // The view points into the body.
  bool String(std::string_view& s) {
    uint8_t n;
    if (!U8(n)) return false;
    const size_t total = n + ((n % 2 == 0) ? 1u : 0u);
    if (size_ - at_ < total) return false;
    s = std::string_view(reinterpret_cast<const char*>(p_ + at_), n);
    at_ += total;
    s = s.substr(0, s.find('\0'));
    return true;
  }

 private:
  const unsigned char* p_;
  size_t size_;
  size_t at_ = 0;
};

}  // namespace ph
