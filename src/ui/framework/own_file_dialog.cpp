#include "ui/framework/own_file_dialog.h"

#include <QFileDialog>
#include <QWidget>

namespace rv {
namespace {

// Qt's names of the dialog's parts and the words a user hears for them.
struct PartName {
  const char* objectName;
  const char* name;
};

constexpr PartName kParts[] = {
    {"backButton", "Takaisin"},
    {"forwardButton", "Eteenpäin"},
    {"toParentButton", "Ylempi kansio"},
    {"newFolderButton", "Uusi kansio"},
    {"listModeButton", "Luettelonäkymä"},
    {"detailModeButton", "Tiedot-näkymä"},
    {"sidebar", "Sijainnit"},
    {"listView", "Tiedostot"},
    {"treeView", "Tiedostot"},
};

}  // namespace

void UseOwnFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  for (const PartName& part : kParts) {
    if (auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(part.objectName))) {
      w->setAccessibleName(QString::fromUtf8(part.name));
    }
  }
}

}  // namespace rv
