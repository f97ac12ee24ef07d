// Control files with or without a last-position trailer. Writing a trailer and removing it
// again must give back the file's content before the trailer, byte for byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/base/paths.h"
#include "core/bookmarks/rvf_bookmark.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const rv::fuzz::ScratchFile scratch("ravika-fuzz-rvf");
  const std::string path = scratch.Write("lehti.rvf", data, size);

  RVBookmark::CRvfBookmark trailer;
  if (!trailer.Open(path, true)) return 0;
  const RVBookmark::CBookmark found = trailer.GetBookmark();
  found.GetName();
  found.GetFilePath();
  found.GetSearchText();
  std::int32_t start, end;
  found.GetSelection(start, end);

  const size_t content = trailer.IsValid() ? static_cast<size_t>(trailer.TrailerOffset()) : size;
  RVBookmark::CBookmark place;
  place.SetType(RVBookmark::BookmarkType::TocItem);
  place.SetName(u"Windows Ravika bookmark");
  if (!trailer.WriteTrailer(place)) std::abort();
  if (rv::FileSize(path) != static_cast<long long>(content + RVBookmark::CRvfBookmark::kTrailerSize))
    std::abort();
  if (content == 0) return 0;  // a trailer at offset 0 cannot be removed
  if (!trailer.RemoveTrailer()) std::abort();
  std::string after;
  if (!rv::ReadWholeFile(path, after) || after.size() != content ||
      std::memcmp(after.data(), data, content) != 0)
    std::abort();
  return 0;
}
