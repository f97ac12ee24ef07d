/*
 * Builds the program's window icon from each size in kProgramIconSizes whose file exists in the
 * program folder; missing sizes are skipped.
 */
#include "ui/app/program_icon.h"

#include <QFileInfo>

#include "core/base/paths.h"
#include "core/shell/program_icon_files.h"

namespace rv {

QIcon ProgramIcon() {
  QIcon icon;
  // An icon with no file present is returned empty rather than failing.
  for (int size : kProgramIconSizes) {
    const QString path = QString::fromStdString(ProgramIconPath(ProgramFolder(), size));
    if (QFileInfo::exists(path)) icon.addFile(path, QSize(size, size));
  }
  return icon;
}

}  // namespace rv
