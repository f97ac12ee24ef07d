// The decoding table of packed article text (body of a control file's "PAK2" chunk) and the two
// decoders over it: the plain walk of one table step per bit, and the production decoder that
// resolves kLookupBits bits per table lookup, giving up to four bytes at once. Both give the
// same bytes and fail on the same streams; the plain walk is kept as the reference the fast one
// is checked and measured against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ph {

class HuffmanTable {
 public:
  static constexpr int kLookupBits = 11;

  // Parses version (must be 1), node-table size T (signed 16-bit, above 0), value width W
  // (4 bits) and T values of W bits, most significant bit first. False leaves the table empty.
  bool Parse(const unsigned char* data, size_t length);
  void Clear();
  bool Usable() const { return !nodes_.empty(); }

  // Stored bytes of a packed part: 16-bit output length M, then the bit stream. Appends exactly
  // M bytes to `out` on success; on failure `out` is left as it was.
  bool Unpack(const unsigned char* stored, size_t length, std::string& out) const;
  bool UnpackBitwise(const unsigned char* stored, size_t length, std::string& out) const;

  const std::vector<uint16_t>& Nodes() const { return nodes_; }

 private:
  void BuildLookup();

  // One lookup slot: what the next kLookupBits bits decode to from the root. With count above
  // 0 the slot holds that many whole bytes and the bits they take; with count 0 the first code
  // is longer than the lookup and `node` is where the walk goes on, or the bits lead outside
  // the table (kBad).
  struct Slot {
    uint8_t bytes[4] = {};
    uint8_t count = 0;
    uint8_t bits = 0;
    uint16_t node = 0;
  };
  static constexpr uint8_t kBad = 0xFF;

  std::vector<uint16_t> nodes_;
  std::vector<Slot> lookup_;
};

}  // namespace ph
