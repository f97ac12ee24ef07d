/*
 * Reads, replaces and removes the reading-position trailer at the end of a control file. Open
 * fixes the stream and its resolved path, then calls ReadTrailer, which sets record_ and
 * trailerOffset_. WriteTrailer and RemoveTrailer both rebuild the file through RewriteWith: the
 * bytes before the trailer are copied into a writer on path_, followed by the new tail. Writing
 * needs Open with forUpdate first. After a rewrite, WriteTrailer leaves the object reopened on the
 * new file and RemoveTrailer leaves it closed.
 */
#include "core/bookmarks/rvf_bookmark.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/atomic_file.h"

namespace RVBookmark {
namespace {

constexpr unsigned char kTag[4] = {0x52, 0x00, 0x56, 0x00};  // "RV" of "RVLP" in UTF-16LE

// The file as it really lies: the trailer is written beside it and renamed over it, which must
// replace the file itself and not a symbolic link pointing at it.
std::string RealPath(const std::string& path) {
  char buf[PATH_MAX];
  // When realpath fails, the path as given is used unchanged.
  return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

}  // namespace

// Owns the stream, so resetting file_ is how every close happens. Reads go through a 4096-byte
// full buffer.
class CRvfBookmark::File {
 public:
  explicit File(std::FILE* f) : f_(f) { std::setvbuf(f_, nullptr, _IOFBF, 4096); }
  ~File() { std::fclose(f_); }
  std::FILE* get() const { return f_; }

 private:
  std::FILE* f_;
};

CRvfBookmark::CRvfBookmark() = default;

CRvfBookmark::~CRvfBookmark() { Close(); }

void CRvfBookmark::Close() { file_.reset(); }

bool CRvfBookmark::Open(const std::string& path, bool forUpdate) {
  Close();
  record_.Clear();
  trailerOffset_ = 0;
  std::FILE* f = std::fopen(path.c_str(), forUpdate ? "r+b" : "rb");
  if (!f) {
    lastError_ = path + ": " + std::strerror(errno);
    return false;
  }
  struct stat st;
  // Directories, devices and pipes are refused here, because ReadTrailer must seek to the end to
  // measure the size.
  if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    lastError_ = path + ": not a regular file";
    return false;
  }
  file_ = std::make_unique<File>(f);
  path_ = RealPath(path);
  forUpdate_ = forUpdate;
  // The result is ignored: a file without a readable trailer still opens, with record_ cleared.
  ReadTrailer();
  return true;
}

bool CRvfBookmark::ReadTrailer() {
  record_.Clear();
  trailerOffset_ = 0;
  if (!file_) return false;
  std::FILE* f = file_->get();
  if (::fseeko(f, 0, SEEK_END) != 0) return false;
  const off_t size = ::ftello(f);
  if (size < static_cast<off_t>(kTrailerSize)) return false;
  // With the 4128-byte record the trailer is 4136 bytes. In a 10000-byte file it starts at 5864,
  // and the record follows at 5872.
  const off_t offset = size - static_cast<off_t>(kTrailerSize);
  unsigned char head[8];
  if (::fseeko(f, offset, SEEK_SET) != 0 || std::fread(head, 1, sizeof head, f) != sizeof head)
    return false;
  // An untagged end means there is no trailer. The call succeeds with an empty record and the
  // stream left at the end.
  if (std::memcmp(head, kTag, sizeof kTag) != 0) {
    ::fseeko(f, 0, SEEK_END);
    return true;
  }
  // The length field is written for other readers; the record's place is fixed.
  CBookmark::Bytes bytes;
  if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) return false;
  record_.SetRawBytes(bytes.data());
  trailerOffset_ = offset;
  return true;
}

bool CRvfBookmark::RewriteWith(std::int64_t keepLength, const std::string& tail) {
  std::FILE* f = file_->get();
  rv::AtomicFileWriter writer(path_);
  if (!writer.Open()) {
    lastError_ = writer.LastError();
    return false;
  }
  if (::fseeko(f, 0, SEEK_SET) != 0) {
    lastError_ = path_ + ": cannot seek";
    return false;
  }
  std::string chunk(65536, '\0');
  std::int64_t left = keepLength;
  // Copies in 64 KiB pieces. A short read, as when the file has shrunk, abandons the rewrite
  // before Commit.
  while (left > 0) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size())));
    if (std::fread(chunk.data(), 1, want, f) != want) {
      lastError_ = path_ + ": cannot read the file's content";
      return false;
    }
    if (!writer.Write(std::string_view(chunk.data(), want))) {
      lastError_ = writer.LastError();
      return false;
    }
    left -= static_cast<std::int64_t>(want);
  }
  if (!writer.Write(tail) || !writer.Commit()) {
    lastError_ = writer.LastError();
    return false;
  }
  return true;
}

bool CRvfBookmark::WriteTrailer(const CBookmark& record) {
  if (!file_ || !forUpdate_) {
    lastError_ = "the control file is not open for update";
    return false;
  }
  if (!record.IsValid()) {
    lastError_ = "the bookmark is not valid";
    return false;
  }
  // With a trailer, the new one takes its place. Without one, everything is kept and the trailer
  // is appended: a 5000-byte file grows to 9136 bytes, with trailerOffset_ 5000.
  std::int64_t keep = trailerOffset_;
  if (!record_.IsValid()) {
    if (::fseeko(file_->get(), 0, SEEK_END) != 0) return false;
    keep = ::ftello(file_->get());
  }

  std::string tail(reinterpret_cast<const char*>(kTag), sizeof kTag);
  const std::uint32_t length = CBookmark::kRecordSize;
  // The length is written little-endian, one byte at a time.
  for (int i = 0; i < 4; ++i) tail.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  tail.append(reinterpret_cast<const char*>(record.RawBytes().data()), CBookmark::kRecordSize);

  if (!RewriteWith(keep, tail)) return false;

  // The old handle still shows the replaced file; follow the new one.
  Close();
  // If this reopen fails, file_ stays empty while record_ and trailerOffset_ still describe the
  // new file.
  if (std::FILE* f = std::fopen(path_.c_str(), "r+b")) file_ = std::make_unique<File>(f);
  record_ = record;
  trailerOffset_ = keep;
  return true;
}

bool CRvfBookmark::RemoveTrailer() {
  if (!file_ || !forUpdate_) {
    lastError_ = "the control file is not open for update";
    return false;
  }
  // A trailer at offset 0 would leave an empty file, so it is refused as well.
  if (!record_.IsValid() || trailerOffset_ <= 0) {
    lastError_ = "the control file has no last reading position";
    return false;
  }
  const bool ok = RewriteWith(trailerOffset_, std::string());
  // Closed whether or not the rewrite succeeded; the record is cleared only on success.
  Close();
  if (ok) {
    record_.Clear();
    trailerOffset_ = 0;
  }
  return ok;
}

}  // namespace RVBookmark
