// Rewriting a file so that a crash, a kill or a full disk leaves either the old file or the new
// one: the bytes go to a temporary file in the same folder, are flushed to disk, and the
// temporary file is renamed over the target. A target that is a symbolic link stays a link:
// the new bytes replace the file it points to.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace rv {

class AtomicFileWriter {
 public:
  // Who may read the new file: as the file it replaces allowed (0644 for a new one), or the
  // owner alone (0600), for files that hold secrets or what a reader reads.
  enum class Access { Inherit, OwnerOnly };

  explicit AtomicFileWriter(std::string target, Access access = Access::Inherit);
  ~AtomicFileWriter();  // an uncommitted temporary file is removed
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool Open();
  bool Write(std::string_view bytes);
  // Flushes, syncs and renames over the target. False leaves the target untouched.
  bool Commit();
  const std::string& LastError() const { return error_; }

  // Tests replace the low-level write to simulate a full disk or a crash part-way.
  using WriteHook = std::function<long(int fd, const void* data, size_t size)>;
  static void SetWriteHookForTests(WriteHook hook);

 private:
  std::string target_;
  Access access_;
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
  std::string error_;
};

// One-shot form of the writer above.
bool WriteFileAtomically(const std::string& target, std::string_view bytes,
                         std::string* error = nullptr);
// The same, the new file readable and writable by its owner alone (0600) even where an older
// file allowed more.
bool WritePrivateFileAtomically(const std::string& target, std::string_view bytes,
                                std::string* error = nullptr);

}  // namespace rv
