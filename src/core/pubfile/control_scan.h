// What the library needs of a control file (header line, identity, publication title), found
// with one open and one read into a buffer that is reused from file to file. A file is refused
// exactly when CVsaValReader::Load refuses it; nothing else is built: no menus, no decoding
// table, no article list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/pubfile/val_reader.h"

namespace ph {

struct ControlFileFacts {
  std::string header;  // the header line as Load keeps it (up to 255 bytes, with its 0x1A)
  PublicationIdentity identity;
  std::string publicationTitle;  // as CVsaValReader::PublicationTitle gives it
  int64_t size = -1;             // of the file as it was read; -1 when it could not be opened
  int64_t mtimeNs = 0;           // its modification time in nanoseconds
};

class CControlFileScanner {
 public:
  CControlFileScanner() = default;
  ~CControlFileScanner() { Close(); }
  CControlFileScanner(const CControlFileScanner&) = delete;
  CControlFileScanner& operator=(const CControlFileScanner&) = delete;

  // Reads the file at `path` (two-section files by the process-wide -dos default) and checks
  // it by Load's rules. False when Load would refuse it; size and time are set whenever the
  // file could be opened.
  bool Scan(const std::string& path, ControlFileFacts& out) { return Open(path, out) && Check(out); }
  // The two halves of Scan, so that a caller can decide from size and time alone whether to
  // read: Open sets them (false, and size -1, for a file that cannot be opened as one);
  // Check reads the open file, closes it and checks it.
  bool Open(const std::string& path, ControlFileFacts& out);
  bool Check(ControlFileFacts& out);
  void Close();
  // The same over bytes already in memory.
  static bool ScanBytes(const unsigned char* data, size_t size, bool dosMode, ControlFileFacts& out);

 private:
  std::vector<unsigned char> buffer_;
  int fd_ = -1;
};

}  // namespace ph
