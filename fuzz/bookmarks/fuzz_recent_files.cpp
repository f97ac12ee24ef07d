// RavikaMRU.dat: whatever loads must save and load back as the same entries.
#include <cstdint>
#include <cstdlib>

#include "core/bookmarks/recent_files.h"
#include "fuzz_file.h"

// Writes the input as RavikaMRU.dat in a scratch folder kept for the whole process and loads it,
// whatever it holds. The loaded list may hold at most kMaxEntries entries; it is saved, and
// loading the same path again must give the same count. Each entry must keep its time, size and
// place, and its path must match whenever the path fits in 0xFFFF bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const rv::fuzz::ScratchFile scratch("ravika-fuzz-mru");
  const std::string input = scratch.Write("RavikaMRU.dat", data, size);

  rv::CRecentFileList list;
  list.Load(input);
  if (list.Count() > rv::CRecentFileList::kMaxEntries) std::abort();
  for (size_t i = 0; i < list.Count(); ++i) list.Contains(list.At(i).path);
  if (!list.Save()) std::abort();

  rv::CRecentFileList again;
  if (!again.Load(input) || again.Count() != list.Count()) std::abort();
  for (size_t i = 0; i < list.Count(); ++i) {
    const rv::RecentFileEntry& a = list.At(i);
    const rv::RecentFileEntry& b = again.At(i);
    if (a.lastWriteTime != b.lastWriteTime || a.size != b.size || a.placeItem != b.placeItem ||
        a.placePosition != b.placePosition)
      std::abort();
    if (a.path.size() <= 0xFFFF && a.path != b.path) std::abort();
  }
  return 0;
}
