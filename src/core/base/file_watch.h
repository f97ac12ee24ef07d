// When a file that the program reads on demand is to be read again: the first time, when
// another path is asked for, and when its last-write time has changed. The time is looked at
// no more than once per interval, so that asking on every utterance costs nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rv {

class FileWatch {
 public:
  // Milliseconds of a steady clock; tests hand in their own.
  using Clock = std::function<std::int64_t()>;
  explicit FileWatch(std::int64_t intervalMs = 1000, Clock clock = nullptr);

  // True when `path` is to be read now; the caller reads it then. The file's time is taken
  // before the reading, so that a change made while it is read is not missed.
  bool Due(const std::string& path);
  // The file that Due asked for could not be read: the next Due is true again.
  void Failed() { read_ = false; }
  // Forgets what was read: the next Due is true.
  void Reset() { read_ = false; }

 private:
  std::int64_t Now() const;

  std::int64_t intervalMs_;
  Clock clock_;
  bool read_ = false;
  std::string path_;
  std::int64_t writeTime_ = 0;
  std::int64_t checkedMs_ = 0;
};

// A file's last-write time in nanoseconds; 0 when it cannot be examined.
std::int64_t LastWriteTimeNs(const std::string& path);

}  // namespace rv
