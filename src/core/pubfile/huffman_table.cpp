#include "core/pubfile/huffman_table.h"

#include <cstring>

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
  constexpr unsigned kSize = 1u << kLookupBits;

  // First the one code each pattern starts with, found by walking every prefix once from the
  // root: a leaf at depth d settles all 2^(K-d) patterns that begin with its prefix.
  struct First {
    uint16_t value = 0;  // byte, or the node reached after all K bits
    uint8_t bits = 0;
    uint8_t kind = 0;  // 0 inner after K bits, 1 leaf, 2 outside the table
  };
  std::vector<First> first(kSize);
  struct Step {
    unsigned node;
    int depth;
    unsigned prefix;
  };
  std::vector<Step> stack{{0, 0, 0}};
  while (!stack.empty()) {
    const Step s = stack.back();
    stack.pop_back();
    if (s.depth == kLookupBits) {
      first[s.prefix] = First{static_cast<uint16_t>(s.node), static_cast<uint8_t>(kLookupBits), 0};
      continue;
    }
    for (unsigned bit = 0; bit < 2; ++bit) {
      const unsigned prefix = (s.prefix << 1) | bit;
      const int depth = s.depth + 1;
      const unsigned index = s.node + bit;
      const unsigned from = prefix << (kLookupBits - depth);
      const unsigned span = 1u << (kLookupBits - depth);
      if (index >= t) {
        for (unsigned p = from; p < from + span; ++p) first[p] = First{0, 0, 2};
      } else if (nodes_[index] >= t) {
        const First leaf{static_cast<uint16_t>((nodes_[index] - t) & 0xFF),
                         static_cast<uint8_t>(depth), 1};
        for (unsigned p = from; p < from + span; ++p) first[p] = leaf;
      } else {
        stack.push_back({nodes_[index], depth, prefix});
      }
    }
  }

  // Then up to four whole codes per pattern: after each code the rest of the pattern is looked
  // up again, and a code counts only when it ends inside the bits that are really there.
  lookup_.assign(kSize, Slot{});
  for (unsigned pattern = 0; pattern < kSize; ++pattern) {
    Slot& slot = lookup_[pattern];
    const First& head = first[pattern];
    if (head.kind != 1) {
      slot.bits = head.kind == 2 ? kBad : head.bits;
      slot.node = head.value;
      continue;
    }
    int used = 0;
    while (slot.count < 4) {
      const First& next = first[(pattern << used) & (kSize - 1)];
      if (next.kind != 1 || next.bits > kLookupBits - used) break;
      slot.bytes[slot.count++] = static_cast<uint8_t>(next.value);
      used += next.bits;
    }
    slot.bits = static_cast<uint8_t>(used);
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
  // Three bytes of slack: a slot writes four bytes even when fewer are left to produce.
  out.resize(start + count + 3);
  unsigned char* to = reinterpret_cast<unsigned char*>(out.data()) + start;
  const unsigned char* p = stored + 2;
  const unsigned char* const end = stored + length;

  // `buf` holds `have` unread bits at its top, the next bit highest.
  uint64_t buf = 0;
  int have = 0;
  auto refill = [&] {
    if (end - p >= 8) {
      uint64_t word;
      std::memcpy(&word, p, 8);
      word = __builtin_bswap64(word);
      const int take = (63 - have) >> 3;
      if (take > 0) {
        buf |= (word >> (64 - take * 8)) << (64 - have - take * 8);
        p += take;
        have += take * 8;
      }
    } else {
      while (have <= 56 && p != end) {
        buf |= static_cast<uint64_t>(*p++) << (56 - have);
        have += 8;
      }
    }
  };
  auto fail = [&] {
    out.resize(start);
    return false;
  };

  size_t i = 0;
  while (i < count) {
    if (have < kLookupBits) refill();
    unsigned node = 0;
    if (have >= kLookupBits) {
      const Slot& slot = lookup_[buf >> (64 - kLookupBits)];
      if (slot.count > 0) {
        std::memcpy(to + i, slot.bytes, 4);
        i += slot.count;
        buf <<= slot.bits;
        have -= slot.bits;
        continue;
      }
      if (slot.bits == kBad) return fail();
      buf <<= slot.bits;
      have -= slot.bits;
      node = slot.node;
    }
    // Near the end of the stream, or a code longer than one lookup: one step per bit.
    while (node < t) {
      if (have == 0) {
        refill();
        if (have == 0) return fail();
      }
      const unsigned index = node + static_cast<unsigned>(buf >> 63);
      buf <<= 1;
      --have;
      if (index >= t) return fail();
      node = nodes_[index];
    }
    to[i++] = static_cast<unsigned char>((node - t) & 0xFF);
  }
  out.resize(start + count);
  return true;
}

}  // namespace ph
