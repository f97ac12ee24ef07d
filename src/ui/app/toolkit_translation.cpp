#include "ui/app/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

#include "ui/app/toolkit_translation_file_dialog.h"

namespace rv {

namespace {

struct ToolkitText {
  const char* context;
  const char* source;
  const char* finnish;
};

// Texts of the dialogs the program shows that Qt's Finnish catalogue lacks: the file dialog's
// type column (the catalogue has these only under an older context) and the print dialog's
// double-sided printing choices.
constexpr ToolkitText kMissingTexts[] = {
    {"QAbstractFileIconProvider", "Folder", "Kansio"},
    {"QAbstractFileIconProvider", "File", "Tiedosto"},
    {"QAbstractFileIconProvider", "Drive", "Asema"},
    {"QAbstractFileIconProvider", "Shortcut", "Pikakuvake"},
    {"QAbstractFileIconProvider", "Unknown", "Tuntematon"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Kaksipuolinen tulostus"},
    {"QPrintSettingsOutput", "Off", "Ei käytössä"},
    {"QPrintSettingsOutput", "Long side binding", "Sidonta pitkältä reunalta"},
    {"QPrintSettingsOutput", "Short side binding", "Sidonta lyhyeltä reunalta"},
};

bool Is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }

// Qt's translation with the missing texts added, and without the main window's caption: a
// maximized child window joins its title to the caption in the form "Ravika - [title]", which
// the program writes itself; Qt's translated form of it would no longer match and add the title
// a second time.
class ToolkitTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    if (Is(context, "QMdiSubWindow") && (Is(sourceText, "%1 - [%2]") || Is(sourceText, "- [%1]"))) {
      return QString();
    }
    for (const ToolkitText& t : kMissingTexts) {
      if (Is(context, t.context) && Is(sourceText, t.source)) return QString::fromUtf8(t.finnish);
    }
    return QTranslator::translate(context, sourceText, disambiguation, n);
  }
  // The missing texts are there even when Qt's catalogue is not.
  bool isEmpty() const override { return false; }
};

}  // namespace

bool InstallToolkitTranslation(QCoreApplication& app) {
  // Qt formats numbers, dates and file types with the default locale, not the environment's.
  QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
  QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  ShowFileDialogListsInFinnish(app);
  auto* translator = new ToolkitTranslator(&app);
  const bool loaded = translator->load(QStringLiteral("qtbase_fi"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  QCoreApplication::installTranslator(translator);
  return loaded;
}

}  // namespace rv
