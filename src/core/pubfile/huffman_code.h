// The packing side of the "PAK2" table: an optimal (Huffman) prefix code built from byte
// frequencies, written as the node table the reader walks, and the encoder of part texts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ph {

class HuffmanCode {
 public:
  // Builds the code for the bytes that occur (count above 0). False when no byte occurs.
  // A single occurring byte still gets a one-bit code.
  bool Build(const std::array<uint64_t, 256>& counts);

  // "PAK2" chunk body: version 1, T, the 4-bit width W and T values of W bits.
  std::string TableBody() const;

  // Stored bytes of a packed part: 16-bit length, then the bit stream (zero-padded to a byte).
  // False when the text holds a byte without a code or is longer than 65535 bytes.
  bool Encode(std::string_view text, std::string& stored) const;
  // Size Encode would give, without encoding; 0 when it cannot encode.
  size_t EncodedSize(std::string_view text) const;

 private:
  std::vector<uint16_t> nodes_;            // the reader's node table
  std::array<uint64_t, 256> code_{};       // code bits, most significant first
  std::array<uint8_t, 256> length_{};      // 0 = no code
};

}  // namespace ph
