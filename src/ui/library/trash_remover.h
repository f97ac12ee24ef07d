// Removing a publication's files in the window layer: to the desktop's Trash (the freedesktop
// Trash under $XDG_DATA_HOME, where the file manager can restore them) or for good.
#pragma once

#include "core/library/publication_delete.h"

namespace rv {

class CTrashRemover : public IFileRemover {
 public:
  bool RemoveFile(const std::string& path, DeleteMode mode) override;
};

}  // namespace rv
