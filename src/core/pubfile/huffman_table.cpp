#include "core/pubfile/huffman_table.h"

namespace ph {
namespace {

// Bits taken most significant first, byte after byte.
class BitReader {
 public:
  BitReader(const unsigned char* data, size_t length) : p_(data), end_(data + length) {}

  bool Next(unsigned& bit) {
    if (left_ == 0) {
      if (p_ == end_) return false;
      byte_ = *p_++;
      left_ = 8;
    }
    --left_;
    bit = (byte_ >> left_) & 1u;
    return true;
  }

  bool Read(int width, unsigned& value) {
    value = 0;
    for (int i = 0; i < width; ++i) {
      unsigned bit;
      if (!Next(bit)) return false;
      value = (value << 1) | bit;
    }
    return true;
  }

 private:
  const unsigned char* p_;
  const unsigned char* end_;
  unsigned byte_ = 0;
  int left_ = 0;
};

inline unsigned ReadU16(const unsigned char* p) { return p[0] | (p[1] << 8); }

}  // namespace

void HuffmanTable::Clear() {
  nodes_.clear();
  lookup_.clear();
}

bool HuffmanTable::Parse(const unsigned char* data, size_t length) {
  Clear();
  if (data == nullptr || length < 5) return false;
  if (ReadU16(data) != 1) return false;
  const int t = static_cast<int16_t>(ReadU16(data + 2));
  if (t <= 0) return false;
  BitReader bits(data + 4, length - 4);
  unsigned width;
  if (!bits.Read(4, width)) return false;
  const uint64_t needed = 4 + static_cast<uint64_t>(t) * width;
  if (static_cast<uint64_t>(length - 4) * 8 < needed) return false;
  std::vector<uint16_t> nodes(static_cast<size_t>(t));
  for (int i = 0; i < t; ++i) {
    unsigned value;
    if (!bits.Read(static_cast<int>(width), value)) return false;
    nodes[static_cast<size_t>(i)] = static_cast<uint16_t>(value);
  }
  nodes_ = std::move(nodes);
  BuildLookup();
  return true;
}

void HuffmanTable::BuildLookup() {
  const unsigned t = static_cast<unsigned>(nodes_.size());
  lookup_.assign(size_t{1} << kLookupBits, Slot{});
  for (unsigned pattern = 0; pattern < lookup_.size(); ++pattern) {
    Slot& slot = lookup_[pattern];
    unsigned node = 0;
    int used = 0;
    bool bad = false;
    while (node < t && used < kLookupBits) {
      const unsigned bit = (pattern >> (kLookupBits - 1 - used)) & 1u;
      const unsigned index = node + bit;
      if (index >= t) {
        bad = true;
        break;
      }
      node = nodes_[index];
      ++used;
    }
    if (bad) {
      slot.kind = kWalk;
    } else if (node >= t) {
      slot.kind = kLeaf;
      slot.value = static_cast<uint16_t>((node - t) & 0xFF);
      slot.bits = static_cast<uint8_t>(used);
    } else {
      slot.kind = kInner;
      slot.value = static_cast<uint16_t>(node);
      slot.bits = static_cast<uint8_t>(used);
    }
  }
}

bool HuffmanTable::UnpackBitwise(const unsigned char* stored, size_t length,
                                 std::string& out) const {
  if (nodes_.empty() || stored == nullptr || length < 2) return false;
  const size_t count = ReadU16(stored);
  const unsigned t = static_cast<unsigned>(nodes_.size());
  const size_t start = out.size();
  out.resize(start + count);
  char* to = out.data() + start;
  BitReader bits(stored + 2, length - 2);
  for (size_t i = 0; i < count; ++i) {
    unsigned node = 0;
    while (node < t) {
      unsigned bit;
      if (!bits.Next(bit) || node + bit >= t) {
        out.resize(start);
        return false;
      }
      node = nodes_[node + bit];
    }
    to[i] = static_cast<char>((node - t) & 0xFF);
  }
  return true;
}

bool HuffmanTable::Unpack(const unsigned char* stored, size_t length, std::string& out) const {
  if (nodes_.empty() || stored == nullptr || length < 2) return false;
  const size_t count = ReadU16(stored);
  const unsigned t = static_cast<unsigned>(nodes_.size());
  const size_t start = out.size();
  out.resize(start + count);
  char* to = out.data() + start;
  const unsigned char* p = stored + 2;
  const unsigned char* const end = stored + length;
  constexpr unsigned kMask = (1u << kLookupBits) - 1;

  // `acc` holds `have` unread bits in its low end, the next bit highest.
  uint64_t acc = 0;
  int have = 0;
  auto refill = [&] {
    while (have <= 56 && p != end) {
      acc = (acc << 8) | *p++;
      have += 8;
    }
  };
  auto fail = [&] {
    out.resize(start);
    return false;
  };

  for (size_t i = 0; i < count; ++i) {
    if (have < kLookupBits) refill();
    unsigned node = 0;
    if (have >= kLookupBits) {
      const Slot slot = lookup_[(acc >> (have - kLookupBits)) & kMask];
      if (slot.kind == kLeaf) {
        have -= slot.bits;
        to[i] = static_cast<char>(slot.value);
        continue;
      }
      if (slot.kind == kWalk) return fail();
      have -= slot.bits;
      node = slot.value;
    }
    // Near the end of the stream, or a code longer than one lookup: one step per bit.
    while (node < t) {
      if (have == 0) {
        refill();
        if (have == 0) return fail();
      }
      --have;
      const unsigned index = node + static_cast<unsigned>((acc >> have) & 1u);
      if (index >= t) return fail();
      node = nodes_[index];
    }
    to[i] = static_cast<char>((node - t) & 0xFF);
  }
  return true;
}

}  // namespace ph
