#include "core/log/log_trim.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/log/log.h"
#include "core/base/atomic_file.h"
#include "core/base/paths.h"

namespace rv {
namespace {

constexpr long long kTrimAbove = 99999;
constexpr long long kKeep = 50000;

// The last `count` bytes of the file.
bool ReadTail(const std::string& path, long long count, std::string& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  bool ok = end >= 0 && ::lseek(fd, end > count ? end - count : 0, SEEK_SET) >= 0;
  out.clear();
  char buf[32768];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return ok;
}

}  // namespace

bool TrimLogFile(const std::string& path) {
  if (FileSize(path) <= kTrimAbove) return false;
  std::string tail;
  if (!ReadTail(path, kKeep, tail)) return false;
  // The cut falls inside a line: that partial line goes too, up to and including its line feed.
  const size_t lf = tail.find('\n');
  const std::string_view kept =
      lf == std::string::npos ? std::string_view() : std::string_view(tail).substr(lf + 1);
  return WriteFileAtomically(path, kept);
}

bool TrimLog() {
  const std::string path = LogFilePath();
  return !path.empty() && TrimLogFile(path);
}

}  // namespace rv
