// Cutting the log back at start so that it never grows without bound.
#pragma once

#include <string>

namespace rv {

// A log longer than 99999 bytes keeps only the whole lines of its last 50000 bytes. The file is
// replaced in one step; when the shortened copy cannot be written the log stays as it was.
// True when the log was shortened.
bool TrimLogFile(const std::string& path);

// TrimLogFile on the log of this process (LogFilePath()).
bool TrimLog();

}  // namespace rv
