// The publication list as the library window uses it: loading the search folders with progress
// reports and cancel.
#pragma once

#include <string>
#include <vector>

#include "core/library/julkaisu_luettelo.h"
#include "core/library/library_progress.h"

namespace rv {

class CJulkaisuLuetteloCB : public CJulkaisuLuettelo {
 public:
  using CJulkaisuLuettelo::CJulkaisuLuettelo;

  // Progress reports come at most this often.
  static constexpr int64_t kReportIntervalMs = 101;

  // Also forgets the files found and rewinds the cursor.
  void Clear() override;

  // Finds and reads every control file of the folders, reporting "Ladattu: N %" now and then.
  // A cancelled load stops early, is not grouped and still counts as success. False (with
  // LastError) when there are no folders.
  bool LoadWithProgress(const std::vector<std::string>& folders, ILibraryProgress* progress);

  // Whether the last load was stopped by the user.
  bool WasCancelled() const { return cancelled_; }
  const std::string& LastError() const { return error_; }

 private:
  bool cancelled_ = false;
  std::string error_;
};

// "Ladattu: %u %%" for `read` summaries of `files` files.
std::string LoadProgressText(size_t read, size_t files);

}  // namespace rv
