/*
 * Drives the publication list through a complete load by calling Step until it ends, throttling
 * progress reports and checking the window's cancel between steps, and builds the percentage text
 * that is shown.
 */
#include "core/library/julkaisu_luettelo_cb.h"

#include <set>

#include "core/base/format.h"

namespace rv {

std::string LoadProgressText(size_t read, size_t files) {
  // For example, 5 read of 20 files gives 25; with no files the read count itself is shown, which
  // avoids dividing by zero.
  const size_t percent = (read == 0 || files == 0) ? read : read * 100 / files;
  return Format("Ladattu: %u %%", static_cast<unsigned>(percent));
}

void CJulkaisuLuetteloCB::Clear() {
  CJulkaisuLuettelo::Clear();
  ClearFiles();
}

bool CJulkaisuLuetteloCB::LoadWithProgress(const std::vector<std::string>& folders,
                                           ILibraryProgress* progress) {
  cancelled_ = false;
  error_.clear();
  // The set drops duplicate folders and puts them in order, so each folder is listed once.
  const std::set<std::string> folderSet(folders.begin(), folders.end());
  if (!Start(folderSet, nullptr)) {
    error_ = "Julkaisupolkujen lataus ei onnistu.";
    return false;
  }
  // A report comes only after kReportIntervalMs has passed since the last one, so a quick load may
  // show none.
  int64_t lastReport = progress ? progress->NowMs() : 0;
  while (Step()) {
    if (!progress) continue;
    const int64_t now = progress->NowMs();
    if (now - lastReport < kReportIntervalMs) continue;
    lastReport = now;
    progress->ShowText(LoadProgressText(SummaryCount(), FileCount()));
    progress->ProcessMessages();
    // Breaking off before Step returns false leaves the list ungrouped, so BuildLibraryTree shows
    // no publications for it.
    if (progress->IsCancelled()) {
      cancelled_ = true;
      break;
    }
  }
  return true;
}

}  // namespace rv
