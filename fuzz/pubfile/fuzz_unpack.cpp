// Any table body and any packed part: parsing must not fail unsafely, and the production decoder
// must give exactly what the one-step-per-bit walk gives. Input: the table body's length
// (16-bit), the body, then the stored bytes of a part.
#include <cstdint>
#include <string>

#include "core/pubfile/huffman_table.h"
#include "core/pubfile/val_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t tableSize = data[0] | (data[1] << 8);
  if (tableSize > size - 2) tableSize = size - 2;
  const uint8_t* table = data + 2;
  const uint8_t* stored = table + tableSize;
  const size_t storedSize = size - 2 - tableSize;

  ph::HuffmanTable t;
  if (!t.Parse(table, tableSize)) return 0;
  std::string slow = "x", fast = "x";
  const bool slowOk = t.UnpackBitwise(stored, storedSize, slow);
  const bool fastOk = t.Unpack(stored, storedSize, fast);
  if (slowOk != fastOk || slow != fast) __builtin_trap();

  ph::CVsaValReader reader;
  if (reader.DecodeTable(table, tableSize)) {
    std::string out;
    if (reader.Unpack(stored, storedSize, out) != slowOk) __builtin_trap();
  }
  return 0;
}
