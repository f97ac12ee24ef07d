#include "core/base/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace rv {
namespace {

std::mutex g_hookMutex;
AtomicFileWriter::WriteHook g_hook;

long RawWrite(int fd, const void* data, size_t size) {
  {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    if (g_hook) return g_hook(fd, data, size);
  }
  return static_cast<long>(::write(fd, data, size));
}

}  // namespace

void AtomicFileWriter::SetWriteHookForTests(WriteHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

AtomicFileWriter::AtomicFileWriter(std::string target) : target_(std::move(target)) {}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) ::close(fd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool AtomicFileWriter::Open() {
  temp_ = target_ + ".tmpXXXXXX";
  fd_ = ::mkstemp(temp_.data());
  if (fd_ < 0) {
    error_ = std::string("cannot create a temporary file beside ") + target_ + ": " +
             std::strerror(errno);
    temp_.clear();
    return false;
  }
  // Keep the permissions of the file being replaced, or the usual ones for a new file.
  struct stat st;
  ::fchmod(fd_, ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  return true;
}

bool AtomicFileWriter::Write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const long n = RawWrite(fd_, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_ = std::string("cannot write ") + target_ + ": " +
               std::strerror(n < 0 ? errno : ENOSPC);
      failed_ = true;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (fd_ < 0 || failed_) return false;
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed) {
    error_ = std::string("cannot flush ") + target_ + ": " + std::strerror(errno);
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error_ = std::string("cannot replace ") + target_ + ": " + std::strerror(errno);
    return false;
  }
  temp_.clear();
  return true;
}

bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string* error) {
  AtomicFileWriter w(target);
  const bool ok = w.Open() && w.Write(bytes) && w.Commit();
  if (!ok && error) *error = w.LastError();
  return ok;
}

}  // namespace rv
