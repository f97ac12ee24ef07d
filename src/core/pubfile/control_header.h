// The head of a control file, read the same way by the full load and by the library's scan:
// the header line (a two-section file's second header line, unless the -dos switch asks for
// the 8-bit section) and the identity chunk "ALKU" that follows it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace ph {

// The "ALKU" chunk.
struct PublicationIdentity {
  uint16_t kind = 0;
  std::string name;      // UTF-8
  std::string subtitle;  // UTF-8
  uint16_t category = 0;
  uint16_t year = 0;
  uint8_t month = 0;
  uint8_t day = 0;
  uint16_t dataFileCount = 0;
};

struct ControlHeader {
  std::string line;           // the header line as kept: up to 255 bytes, with its 0x1A
  bool eightBit = false;      // texts in code page 437 (converted to UTF-8 when read)
  int64_t sectionOffset = 0;  // where the section read begins; positions count from there
  PublicationIdentity identity;
  int64_t chunksAt = 0;       // the chunk after "ALKU"
};

// Where the bytes of a control file come from.
class ControlBytes {
 public:
  virtual ~ControlBytes() = default;
  virtual int64_t Size() = 0;
  // Up to `count` bytes from `at`; how many were read (fewer only at the end).
  virtual size_t ReadAt(int64_t at, unsigned char* to, size_t count) = 0;
};

// Bytes already in memory.
class MemoryControlBytes : public ControlBytes {
 public:
  MemoryControlBytes(const unsigned char* data, size_t size) : data_(data), size_(size) {}
  int64_t Size() override { return static_cast<int64_t>(size_); }
  size_t ReadAt(int64_t at, unsigned char* to, size_t count) override;

 private:
  const unsigned char* data_;
  size_t size_;
};

// An open file; its position is left anywhere.
class FileControlBytes : public ControlBytes {
 public:
  explicit FileControlBytes(std::FILE* file) : file_(file) {}
  int64_t Size() override;
  size_t ReadAt(int64_t at, unsigned char* to, size_t count) override;

 private:
  std::FILE* file_;
};

// False when the bytes hold no header line, or no whole "ALKU" chunk whose fields fill it
// exactly right after it.
bool ReadControlHeader(ControlBytes& bytes, bool dosMode, ControlHeader& out);

}  // namespace ph
