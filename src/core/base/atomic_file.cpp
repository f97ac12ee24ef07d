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

// The file a path finally names: symbolic links are followed (relative ones from their own
// folder), even to a target that does not exist yet, so that renaming over the result replaces
// the linked file and leaves every link in place.
std::string LinkTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
    const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
    if (n <= 0 || static_cast<size_t>(n) >= target.size()) return current;
    target.resize(static_cast<size_t>(n));
    if (target.front() != '/') {
      const size_t slash = current.rfind('/');
      target = (slash == std::string::npos ? std::string() : current.substr(0, slash + 1)) + target;
    }
    current = target;
  }
  return current;
}

}  // namespace

void AtomicFileWriter::SetWriteHookForTests(WriteHook hook) {
  std::lock_guard<std::mutex> lock(g_hookMutex);
  g_hook = std::move(hook);
}

AtomicFileWriter::AtomicFileWriter(std::string target, Access access)
    : target_(LinkTarget(target)), access_(access) {}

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
  // The temporary file starts as 0600 (mkstemp), so a private one is never readable by others.
  // Otherwise keep the permissions of the file being replaced, or the usual ones for a new file.
  struct stat st;
  if (access_ == Access::OwnerOnly) {
    ::fchmod(fd_, 0600);
  } else {
    ::fchmod(fd_, ::stat(target_.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  }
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

namespace {

bool WriteWhole(const std::string& target, std::string_view bytes, std::string* error,
                AtomicFileWriter::Access access) {
  AtomicFileWriter w(target, access);
  const bool ok = w.Open() && w.Write(bytes) && w.Commit();
  if (!ok && error) *error = w.LastError();
  return ok;
}

}  // namespace

bool WriteFileAtomically(const std::string& target, std::string_view bytes, std::string* error) {
  return WriteWhole(target, bytes, error, AtomicFileWriter::Access::Inherit);
}

bool WritePrivateFileAtomically(const std::string& target, std::string_view bytes, std::string* error) {
  return WriteWhole(target, bytes, error, AtomicFileWriter::Access::OwnerOnly);
}

}  // namespace rv
