/*
 * Builds a Huffman code from the counts of the 256 byte values, keeps its decoding tree as a flat
 * table of 16-bit entries, and encodes texts with it. Build must succeed first: it fills code_ and
 * length_ for each byte that occurs, and nodes_ for the table. TableBody writes the table behind a
 * small header in fixed-width bit fields. Encode writes a 16-bit text length and then each byte's
 * code, most significant bit first.
 */
#include "core/pubfile/huffman_code.h"

#include <queue>

namespace ph {
namespace {

struct Node {
  uint64_t count = 0;
  int order = 0;  // breaks ties so that the same input always gives the same code
  int symbol = -1;
  int child[2] = {-1, -1};
};

// Appends bits most significant first.
class BitWriter {
 public:
  explicit BitWriter(std::string& out) : out_(out) {}
  // Writes the low `width` bits of `value`, high bit first; Put(5, 3) appends 1, 0, 1.
  void Put(uint64_t value, int width) {
    for (int i = width - 1; i >= 0; --i) {
      acc_ = static_cast<uint8_t>((acc_ << 1) | ((value >> i) & 1u));
      if (++filled_ == 8) {
        out_.push_back(static_cast<char>(acc_));
        acc_ = 0;
        filled_ = 0;
      }
    }
  }
  void Flush() {
    // The last partial byte is padded with zero bits at its low end.
    if (filled_ > 0) out_.push_back(static_cast<char>(acc_ << (8 - filled_)));
    acc_ = 0;
    filled_ = 0;
  }

 private:
  std::string& out_;
  uint8_t acc_ = 0;
  int filled_ = 0;
};

}  // namespace

bool HuffmanCode::Build(const std::array<uint64_t, 256>& counts) {
  nodes_.clear();
  code_.fill(0);
  length_.fill(0);
  std::vector<Node> tree;
  for (int s = 0; s < 256; ++s) {
    // Leaves get their order by ascending byte value.
    if (counts[s] > 0) tree.push_back(Node{counts[s], static_cast<int>(tree.size()), s, {-1, -1}});
  }
  if (tree.empty()) return false;
  if (tree.size() == 1) {
    // A lone byte still needs one bit: give it a partner that never occurs.
    const int other = (tree[0].symbol + 1) % 256;
    tree.push_back(Node{0, 1, other, {-1, -1}});
  }
  // With this comparator the priority queue's top is the lightest node, and on equal counts the
  // earlier one.
  auto heavier = [&tree](int a, int b) {
    if (tree[a].count != tree[b].count) return tree[a].count > tree[b].count;
    return tree[a].order > tree[b].order;
  };
  std::priority_queue<int, std::vector<int>, decltype(heavier)> queue(heavier);
  for (int i = 0; i < static_cast<int>(tree.size()); ++i) queue.push(i);
  while (queue.size() > 1) {
    const int a = queue.top();
    queue.pop();
    const int b = queue.top();
    queue.pop();
    Node inner;
    inner.count = tree[a].count + tree[b].count;
    inner.order = static_cast<int>(tree.size());
    // The first node taken becomes child 0 (bit 0), the second child 1.
    inner.child[0] = a;
    inner.child[1] = b;
    tree.push_back(inner);
    queue.push(static_cast<int>(tree.size()) - 1);
  }
  const int root = queue.top();

  // Inner nodes get table slots 0, 2, 4, ... in breadth-first order; the root is slot 0.
  std::vector<int> inner{root};
  for (size_t i = 0; i < inner.size(); ++i) {
    for (int c : tree[inner[i]].child) {
      if (tree[c].symbol < 0) inner.push_back(c);
    }
  }
  // n leaves give n-1 inner nodes and so 2(n-1) table entries.
  const int t = static_cast<int>(inner.size()) * 2;
  std::vector<int> slotOf(tree.size(), -1);
  for (size_t i = 0; i < inner.size(); ++i) slotOf[inner[i]] = static_cast<int>(i) * 2;
  nodes_.assign(static_cast<size_t>(t), 0);
  struct Pending {
    int node;
    uint64_t code;
    int length;
  };
  std::vector<Pending> stack{{root, 0, 0}};
  while (!stack.empty()) {
    const Pending p = stack.back();
    stack.pop_back();
    for (int bit = 0; bit < 2; ++bit) {
      const int c = tree[p.node].child[bit];
      const uint64_t code = (p.code << 1) | static_cast<uint64_t>(bit);
      const size_t slot = static_cast<size_t>(slotOf[p.node] + bit);
      if (tree[c].symbol >= 0) {
        // Leaf entries are t plus the byte value and inner entries are slots below t, so any value
        // of at least t marks a leaf. With 3 leaves t = 4, and byte 65 is stored as 69.
        nodes_[slot] = static_cast<uint16_t>(t + tree[c].symbol);
        if (counts[tree[c].symbol] > 0) {
          code_[tree[c].symbol] = code;
          length_[tree[c].symbol] = static_cast<uint8_t>(p.length + 1);
        }
      } else {
        nodes_[slot] = static_cast<uint16_t>(slotOf[c]);
        stack.push_back({c, code, p.length + 1});
      }
    }
  }
  return true;
}

std::string HuffmanCode::TableBody() const {
  std::string out;
  if (nodes_.empty()) return out;
  const unsigned t = static_cast<unsigned>(nodes_.size());
  unsigned largest = 0;
  // The width is the number of bits needed for the largest entry; a largest entry of 300 gives 9
  // bits.
  for (uint16_t v : nodes_) largest = v > largest ? v : largest;
  int width = 0;
  while ((1u << width) <= largest) ++width;
  // The header is 1, 0, then t as little-endian 16 bits, then the width in 4 bits. The largest
  // entry is at most 510 + 255, so its width fits there.
  out.push_back(1);
  out.push_back(0);
  out.push_back(static_cast<char>(t & 0xFF));
  out.push_back(static_cast<char>(t >> 8));
  BitWriter bits(out);
  bits.Put(static_cast<uint64_t>(width), 4);
  for (uint16_t v : nodes_) bits.Put(v, width);
  bits.Flush();
  return out;
}

size_t HuffmanCode::EncodedSize(std::string_view text) const {
  // Zero means the text cannot be encoded: it is too long, or it holds a byte without a code.
  if (text.size() > 0xFFFF) return 0;
  uint64_t bits = 0;
  for (unsigned char c : text) {
    if (length_[c] == 0) return 0;
    bits += length_[c];
  }
  // Two length bytes plus the bits rounded up to whole bytes; 10 bits give 2 + 2 = 4.
  return 2 + static_cast<size_t>((bits + 7) / 8);
}

bool HuffmanCode::Encode(std::string_view text, std::string& stored) const {
  if (text.size() > 0xFFFF) return false;
  for (unsigned char c : text) {
    // Every byte is checked before `stored` is cleared, so a failure leaves `stored` unchanged.
    if (length_[c] == 0) return false;
  }
  stored.clear();
  stored.push_back(static_cast<char>(text.size() & 0xFF));
  stored.push_back(static_cast<char>(text.size() >> 8));
  BitWriter bits(stored);
  for (unsigned char c : text) bits.Put(code_[c], length_[c]);
  bits.Flush();
  return true;
}

}  // namespace ph
