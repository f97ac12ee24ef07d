// Finds sentence boundaries inside a short window of text. The reading controller never splits
// a whole article: it hands over a few dozen characters after (or before) the caret and takes
// the first boundary of the result.
#pragma once

#include <cstdint>
#include <string_view>

namespace rv {

class Poikkeusluettelo;

class CParseSentenceStl {
 public:
  static constexpr int kMaxPositions = 256;
  enum Order { kDescending = 0, kAscending = 1 };

  // `order` 1: positions ascending (the first entry is the nearest boundary after the window's
  // start); 0: descending (the first entry is the last boundary in the window). `exceptions`
  // defaults to the program's one list.
  explicit CParseSentenceStl(int order, const Poikkeusluettelo* exceptions = nullptr);
  virtual ~CParseSentenceStl() = default;

  // Fills the table for `text`; true when at least one boundary was found. A boundary p means
  // the sentence ends with the character at p (characters 0..p inclusive). Boundaries are:
  // a mark ".?!\r" followed by a space, CR or LF and then by anything but a small letter a-z,
  // not after a digit ("5. toukokuuta") nor after an abbreviation of the exception list (the
  // recorded position is the white space after the mark); and every carriage return itself.
  bool Parse(std::u16string_view text);

  int32_t Count() const { return count_; }
  int32_t Length() const { return length_; }
  int32_t Position(int i) const { return positions_[i]; }
  const int32_t* Positions() const { return positions_; }
  bool Ascending() const { return order_ == kAscending; }

 private:
  void Record(int32_t pos);

  int32_t positions_[kMaxPositions];
  int32_t count_ = 0;
  int32_t length_ = 0;
  int order_;
  const Poikkeusluettelo* exceptions_;
};

}  // namespace rv
