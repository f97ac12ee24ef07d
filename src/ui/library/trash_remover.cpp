#include "ui/library/trash_remover.h"

#include <QFile>

namespace rv {

bool CTrashRemover::RemoveFile(const std::string& path, DeleteMode mode) {
  const QString file = QString::fromStdString(path);
  // A failed move to the Trash is a failure: the file is never removed for good instead.
  if (mode == DeleteMode::Trash) return QFile::moveToTrash(file);
  return QFile::remove(file);
}

}  // namespace rv
