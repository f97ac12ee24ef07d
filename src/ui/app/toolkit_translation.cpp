#include "ui/app/toolkit_translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <cstring>

namespace rv {

namespace {

// Qt's translation of everything but the main window's caption: a maximized child window
// joins its title to the caption in the form "Ravika - [title]", which the program writes itself;
// Qt's translated form of it would no longer match and add the title a second time.
class ToolkitTranslator : public QTranslator {
 public:
  using QTranslator::QTranslator;
  QString translate(const char* context, const char* sourceText, const char* disambiguation,
                    int n) const override {
    if (context && std::strcmp(context, "QMdiSubWindow") == 0 && sourceText &&
        (std::strcmp(sourceText, "%1 - [%2]") == 0 || std::strcmp(sourceText, "- [%1]") == 0)) {
      return QString();
    }
    return QTranslator::translate(context, sourceText, disambiguation, n);
  }
};

}  // namespace

bool InstallToolkitTranslation(QCoreApplication& app) {
  auto* translator = new ToolkitTranslator(&app);
  if (!translator->load(QStringLiteral("qtbase_fi"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace rv
