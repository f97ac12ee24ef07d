#include "core/library/archive_copy.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"

namespace rv {

namespace {

namespace fs = std::filesystem;

std::string Canonical(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(path), ec);
  if (ec) return std::string();
  std::string s = p.lexically_normal().string();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool CopyFileAtomically(const std::string& from, const std::string& to, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(from, bytes)) {
    error = "Tiedostoa ei voi lukea: " + from;
    return false;
  }
  AtomicFileWriter writer(to);
  if (!writer.Open() || !writer.Write(bytes) || !writer.Commit()) {
    error = writer.LastError();
    return false;
  }
  return true;
}

}  // namespace

bool IsInsideArchiveFolder(const std::string& folder, const std::string& archiveFolder) {
  const std::string f = Canonical(folder);
  const std::string a = Canonical(archiveFolder);
  if (f.empty() || a.empty()) return false;
  if (f == a) return true;
  return f.size() > a.size() && f.compare(0, a.size(), a) == 0 && (a == "/" || f[a.size()] == '/');
}

bool CopyIntoArchive(const std::string& controlPath, const std::string& folder, bool move,
                     std::string& error) {
  if (!FileExists(controlPath)) {
    error = "Tiedostoa ei löydy: " + controlPath;
    return false;
  }
  if (!FolderExists(folder)) {
    error = "Kansiota ei löydy: " + folder;
    return false;
  }
  const std::string target = WithTrailingSlash(folder) + FileNameOf(controlPath);
  const bool sameFile = Canonical(target) == Canonical(controlPath);
  if (!move) {
    // Copying a file onto itself would change nothing.
    return sameFile || CopyFileAtomically(controlPath, target, error);
  }
  if (sameFile || fs::exists(fs::symlink_status(target))) {
    error = "Kohteessa on jo samanniminen tiedosto: " + target;
    return false;
  }
  // A hard link refuses an existing name, so the move never replaces a file.
  if (::link(controlPath.c_str(), target.c_str()) == 0) {
    if (::unlink(controlPath.c_str()) == 0) return true;
    error = std::strerror(errno);
    ::unlink(target.c_str());
    return false;
  }
  if (errno != EXDEV && errno != EPERM && errno != ENOTSUP) {
    error = std::strerror(errno);
    return false;
  }
  // Another file system: copy, then remove the original only when the copy is complete.
  if (!CopyFileAtomically(controlPath, target, error)) return false;
  if (::unlink(controlPath.c_str()) != 0) {
    error = std::strerror(errno);
    ::unlink(target.c_str());
    return false;
  }
  return true;
}

}  // namespace rv
