// Helpers for the bookmark tests: whole-file reads and writes, a message sink
// that records what the user would have been shown, and an independent builder of records
// that lays the fields out from their byte offsets.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/bookmarks/bookmark_messages.h"
#include "support/temp_folder.h"

namespace rv::test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class RecordingMessages : public RVBookmark::IBookmarkMessages {
 public:
  void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

// A 4128-byte record built from raw offsets, independent of the record class.
class RawRecord {
 public:
  RawRecord() : bytes_(4128, '\0') {}
  RawRecord& Byte(std::size_t offset, unsigned char v) {
    bytes_[offset] = static_cast<char>(v);
    return *this;
  }
  RawRecord& Text(std::size_t offset, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      bytes_[offset + 2 * i] = static_cast<char>(text[i] & 0xFF);
      bytes_[offset + 2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return *this;
  }
  RawRecord& Int(std::size_t offset, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes_[offset + i] = static_cast<char>(v >> (8 * i));
    return *this;
  }
  const std::string& bytes() const { return bytes_; }
  // Head and the block as the bookmark file stores them.
  std::string FileRecord(std::size_t blockOffset, std::size_t blockSize) const {
    return bytes_.substr(0, 514) + bytes_.substr(blockOffset, blockSize);
  }

 private:
  std::string bytes_;
};

}  // namespace rv::test
