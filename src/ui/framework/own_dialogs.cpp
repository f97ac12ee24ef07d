#include "ui/framework/own_dialogs.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QListView>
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
    {"lookInCombo", "Katso kohteesta"},
    {"fileTypeCombo", "Tiedostotyyppi"},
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

void UseOwnFontDialog(QFontDialog& dialog) {
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // The family, style and size lists, in the order the dialog makes them; their labels name
  // the fields above them, not the lists.
  const char* const names[] = {"Kirjasin", "Tyyli", "Koko"};
  const QList<QListView*> lists = dialog.findChildren<QListView*>();
  for (int i = 0; i < lists.size() && i < 3; ++i) lists[i]->setAccessibleName(QString::fromUtf8(names[i]));
}

}  // namespace rv
