// Building control and data files in memory: little-endian fields, counted strings and chunks
// whose length is filled in when they are closed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ph {

class ChunkWriter {
 public:
  std::string& Bytes() { return out_; }
  size_t Size() const { return out_.size(); }

  void Raw(std::string_view bytes) { out_.append(bytes); }
  void U8(uint8_t v) { out_.push_back(static_cast<char>(v)); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v & 0xFF));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    U16(static_cast<uint16_t>(v & 0xFFFF));
    U16(static_cast<uint16_t>(v >> 16));
  }
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }

  // Counted string: count, bytes, a zero pad byte when the count is even. Longer texts are cut
  // to 255 bytes; UTF-8 text is cut before a whole character.
  void CountedString(std::string_view text, bool utf8) {
    size_t n = text.size() > 255 ? 255 : text.size();
    if (utf8 && n < text.size()) {
      while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    U8(static_cast<uint8_t>(n));
    out_.append(text.substr(0, n));
    if (n % 2 == 0) U8(0);
  }

  // Returns the chunk's start, to be handed to EndChunk.
  size_t BeginChunk(std::string_view tag) {
    const size_t start = out_.size();
    out_.append(tag.substr(0, 4));
    U32(0);
    return start;
  }
  // Writes the length (end minus start minus 8) and the pad byte of an odd length.
  void EndChunk(size_t start, int lengthDelta = 0) {
    const size_t length = out_.size() - start - 8;
    PatchU32(start + 4, static_cast<uint32_t>(static_cast<int64_t>(length) + lengthDelta));
    if (length % 2 != 0) U8(0);
  }

 private:
  std::string out_;
};

}  // namespace ph
