// Deleting a publication from the library: its control file and then its data files, each
// either to the desktop's Trash or for good. How one file is removed is the caller's (the
// window layer moves files to the Trash); the order and the failure rules are here.
#pragma once

#include <string>

namespace rv {

enum class DeleteMode { Trash, Permanent };

class IFileRemover {
 public:
  virtual ~IFileRemover() = default;
  // Removes one existing file; false when it stays.
  virtual bool RemoveFile(const std::string& path, DeleteMode mode) = 0;
};

// The control file first (a missing one counts as deleted), then data files 1 to its
// dataFileCount. False only when the control file could not be removed; a data file that
// cannot be removed is logged and passed over. Files that do not exist are skipped.
bool DeletePublicationFiles(const std::string& controlPath, DeleteMode mode, IFileRemover& remover);

// Removes with unlink; the Trash mode is not available without the window layer and removes
// for good as well.
class CUnlinkRemover : public IFileRemover {
 public:
  bool RemoveFile(const std::string& path, DeleteMode mode) override;
};

}  // namespace rv
