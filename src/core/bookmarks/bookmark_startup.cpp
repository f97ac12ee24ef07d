/*
 * Runs the startup sequence for the bookmark file. The path comes from the settings, a missing
 * file may be seeded with a linked copy of an old installation's file, and the store is then
 * loaded and rewritten. The copy goes through a uniquely named temporary file and is linked only
 * after every byte is written and synced, so a half-written copy does not appear under the real
 * name.
 */
#include "core/bookmarks/bookmark_startup.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/settings/ini_file.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_access.h"

namespace RVBookmark {
namespace {

// Copies `from` to `to` unless `to` exists: the copy is written beside the target and linked
// into place, and linking never replaces an existing file.
bool CopyWithoutOverwriting(const std::string& from, const std::string& to) {
  std::string bytes;
  if (!rv::ReadWholeFile(from, bytes)) return false;
  std::string temp = to + ".tmpXXXXXX";
  // mkstemp replaces the trailing XXXXXX of `temp` in place, so the unlink below removes the file
  // that was actually created.
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  std::size_t done = 0;
  // write may store fewer bytes than asked, so the loop continues from `done`. EINTR retries, and
  // a zero return counts as failure.
  while (ok && done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0)
      done += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EINTR)
      continue;
    else
      ok = false;
  }
  ok = ok && ::fsync(fd) == 0;
  // close runs even after a failed write so the descriptor is released, and its own failure also
  // fails the copy.
  ok = ::close(fd) == 0 && ok;
  // link fails when `to` already exists, which keeps an existing bookmark file. The temporary name
  // is removed either way.
  ok = ok && ::link(temp.c_str(), to.c_str()) == 0;
  ::unlink(temp.c_str());
  return ok;
}

}  // namespace

std::string ResolveBookmarkFile(rv::ISettingHandler& settings) {
  return rv::CRavikaReg(&settings).GetBookmarkFile();
}

bool LoadBookmarksAtStartup(CBookmarks& store, rv::ISettingHandler& settings,
                            const std::string& oldPlaceSettingsFile) {
  std::string path = ResolveBookmarkFile(settings);
  // A value whose folder is gone is cleared, so the path resolves again to bookmarks.dat in the
  // per-user folder.
  if (!rv::FolderExists(rv::FolderOf(path))) {
    rv::PutSettingText(&settings, rv::setting::kBookmarkFile, "");
    path = ResolveBookmarkFile(settings);
  }

  if (!rv::FileExists(path)) {
    const auto old = rv::IniReadString(oldPlaceSettingsFile, rv::setting::kBookmarkFile.section,
                                       rv::setting::kBookmarkFile.key);
    // Only an absolute path that exists is copied. A failed copy is not an error, because Load
    // then creates an empty file.
    if (old && !rv::IsRelativePath(*old) && rv::FileExists(*old)) {
      if (CopyWithoutOverwriting(*old, path))
        rv::LogLine("Bookmarks: copied %s to %s", old->c_str(), path.c_str());
    }
  }

  if (!rv::GetSettingFlag(&settings, rv::setting::kBookmarkLoad) || path.empty()) return true;
  const bool loaded = store.Load(path, rv::GetSetting(&settings, rv::setting::kBookmarkMaxCount));
  // Saving right after a successful load writes the list without the records that Load left out.
  if (loaded) store.Save();
  return loaded;
}

}  // namespace RVBookmark
