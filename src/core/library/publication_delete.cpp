#include "core/library/publication_delete.h"

#include <cstdio>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/pubfile/val_reader.h"

namespace rv {

bool DeletePublicationFiles(const std::string& controlPath, DeleteMode mode, IFileRemover& remover) {
  if (!FileExists(controlPath)) return true;
  // The count is read before the control file goes; a file that does not load has none.
  const int count = ph::DataFileCount(controlPath);
  if (!remover.RemoveFile(controlPath, mode)) {
    LogLine("%s removing failed", controlPath.c_str());
    return false;
  }
  for (int n = 1; n <= count; ++n) {
    std::string dataPath;
    if (!ph::MuodostaValNimi(controlPath, static_cast<unsigned>(n), dataPath)) break;
    if (!FileExists(dataPath)) continue;
    if (!remover.RemoveFile(dataPath, mode)) LogLine("Removing file: %s failed", dataPath.c_str());
  }
  return true;
}

bool CUnlinkRemover::RemoveFile(const std::string& path, DeleteMode) { return std::remove(path.c_str()) == 0; }

}  // namespace rv
