// The files of a book, by their path inside it: the entries of a zip (read in memory, never
// extracted) or the files of a book folder (resolved inside that folder only). Paths are
// relative, '/'-separated and already checked by ResolveHref (book_href.h).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace rv {

// No single file of a book is read beyond this many bytes (expanded): a zip bomb stops here.
inline constexpr size_t kBookFileLimit = 32u * 1024u * 1024u;
// A narrator's audio file may be far longer (an hour of MP3 is 30 to 60 MB); the narration
// player reads one such file at a time.
inline constexpr size_t kBookAudioFileLimit = 256u * 1024u * 1024u;

class IBookFiles {
 public:
  virtual ~IBookFiles() = default;
  virtual bool Exists(const std::string& path) const = 0;
  // The whole file; false with a Finnish `error` when it is missing, damaged or over the limit.
  bool Read(const std::string& path, std::string& out, std::string& error) {
    return ReadAtMost(path, kBookFileLimit, out, error);
  }
  // The same with a limit of the caller's own.
  virtual bool ReadAtMost(const std::string& path, size_t limit, std::string& out, std::string& error) = 0;
  // Every file path, for finding ncc.html in a zip.
  virtual std::vector<std::string> List() const = 0;
};

// Opens a zip archive; nullptr with a Finnish `error` when it is not a readable zip.
// `displayName` names the book in the error texts.
std::unique_ptr<IBookFiles> OpenZipBookFiles(const std::string& path, const std::string& displayName,
                                             std::string& error);
// A book folder; every path is resolved below it, a link leading out of it is refused.
std::unique_ptr<IBookFiles> OpenFolderBookFiles(const std::string& folder);

}  // namespace rv
