// What the narration tests share: the books of scripts/make-book-fixtures (written before the
// tests by the CTest fixture) and the pitch of a steady tone found from its zero crossings.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rv::test {

inline std::string BookFixture(const std::string& name) { return std::string(RAVIKA_BOOK_FIXTURES) + "/" + name; }

inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The frequency of a tone in Hz from the zero crossings of its middle 80 %, where the edges of
// a clip and of the tempo change have no part.
inline double ToneFrequency(const std::vector<std::int16_t>& samples, int rate) {
  const size_t from = samples.size() / 10;
  const size_t to = samples.size() - from;
  if (to <= from + 1) return 0;
  int crossings = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if ((samples[i - 1] < 0) != (samples[i] < 0)) ++crossings;
  }
  return crossings / 2.0 / (static_cast<double>(to - from) / rate);
}

}  // namespace rv::test
