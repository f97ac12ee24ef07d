#include "core/base/file_watch.h"

#include <sys/stat.h>

#include <chrono>
#include <utility>

namespace rv {

std::int64_t LastWriteTimeNs(const std::string& path) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return 0;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

FileWatch::FileWatch(std::int64_t intervalMs, Clock clock) : intervalMs_(intervalMs), clock_(std::move(clock)) {}

std::int64_t FileWatch::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool FileWatch::Due(const std::string& path) {
  const std::int64_t now = Now();
  if (read_ && path == path_) {
    if (now - checkedMs_ < intervalMs_) return false;
    checkedMs_ = now;
    const std::int64_t writeTime = LastWriteTimeNs(path);
    // An unchanged file is not read again, even when it gave nothing: its errors would
    // otherwise be shown again and again.
    if (writeTime == writeTime_) return false;
    writeTime_ = writeTime;
    return true;
  }
  read_ = true;
  path_ = path;
  checkedMs_ = now;
  writeTime_ = LastWriteTimeNs(path);
  return true;
}

}  // namespace rv
