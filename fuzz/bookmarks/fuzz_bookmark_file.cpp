// Bookmark files of both layouts. A file the store accepts must survive a save and a reload
// unchanged; the converter must never write a file the store cannot read.
#include <cstdint>
#include <cstdlib>

#include "core/bookmarks/bookmarks.h"
#include "core/bookmarks/old_bookmark_file.h"
#include "fuzz_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const rv::fuzz::ScratchFile scratch("ravika-fuzz-bm");
  const std::string input = scratch.Write("input.dat", data, size);
  const std::string saved = scratch.Path("saved.dat");

  RVBookmark::CBookmarks store;
  if (store.Load(input, 60)) {
    store.SetFilePath(saved);
    if (!store.Save()) std::abort();
    RVBookmark::CBookmarks again;
    if (!again.Load(saved, 60) || again.Count() != store.Count()) std::abort();
    for (int i = 0; i < store.Count(); ++i)
      if (again.GetAt(i).GetName() != store.GetAt(i).GetName()) std::abort();
  }

  ::unlink(saved.c_str());
  if (RVBookmark::ConvertOldBookmarkFile(input, saved)) {
    RVBookmark::CBookmarks converted;
    if (!converted.Load(saved, 60)) std::abort();
  }
  return 0;
}
