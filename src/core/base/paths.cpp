/*
 * Finds the program's, home and data folders from the environment, with fallbacks. It wraps stat,
 * mkdir and file reading in simple true/false or -1 results.
 */
#include "core/base/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rv {

std::string ProgramFolder() {
  if (const char* over = std::getenv("RAVIKA_PROGRAM_DIR"); over && *over)
    return WithTrailingSlash(over);
  char buf[4096];
  // readlink adds no terminating null, so the text is built from the n bytes it returned.
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  // FolderOf keeps the trailing '/', so "/opt/r/bin/r" gives "/opt/r/bin/".
  return FolderOf(std::string_view(buf, static_cast<size_t>(n)));
}

std::string HomeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

std::string XdgDataHome() {
  // Only an absolute XDG_DATA_HOME is used. Trailing slashes are cut, but a lone "/" is kept.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') {
    std::string s = x;
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
  }
  return HomeFolder() + "/.local/share";
}

bool IsRelativePath(std::string_view path) { return path.empty() || path.front() != '/'; }

std::string WithTrailingSlash(std::string_view folder) {
  std::string s(folder);
  if (!s.empty() && s.back() != '/') s.push_back('/');
  return s;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool CreateFolders(const std::string& path) {
  if (path.empty()) return false;
  std::string partial;
  size_t pos = 0;
  // Each prefix ending at a '/' is created in turn: "/a/b" skips the empty prefix, then tries "/a"
  // and "/a/b". EEXIST is not a failure.
  while (pos <= path.size()) {
    const size_t next = path.find('/', pos);
    const size_t end = next == std::string::npos ? path.size() : next;
    partial = path.substr(0, end);
    if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  // This check catches a final component that already exists as a file, since mkdir also reports
  // EEXIST for files.
  return FolderExists(path);
}

long long FileSize(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

std::string FileNameOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  // Without a '/', the whole path is the name and FolderOf gives an empty folder.
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  // An empty file gives true with an empty `out`. On failure `out` is left as it was.
  if (in.bad()) return false;
  out = ss.str();
  return true;
}

}  // namespace rv
