#include "ui/library/text_export_command.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <optional>

#include "core/export/rvf2text.h"
#include "core/export/rvf2text_rtf.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/shell/shell_texts.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/view_environment.h"
#include "ui/library/library_progress_qt.h"
#include "ui/library/ravika_view.h"
#include "ui/settings/tietoa_dlg.h"

namespace rv {

namespace {

// The export's window side: the program's progress window, its boxes and the information
// dialog for the error log.
class TextExportWindows : public ITextExportUi {
 public:
  TextExportWindows(QWidget* owner, IViewEnvironment& env) : owner_(owner), env_(env) {}

  void OpenProgress(const std::string& caption, const std::string& text) override {
    progress_.emplace(env_.Progress(), owner_, QString::fromStdString(caption), QString::fromStdString(text));
  }
  void ShowProgress(const std::string& text) override {
    if (progress_) progress_->ShowText(text);
  }
  bool CancelRequested() override { return progress_ && progress_->Poll(); }
  void CloseProgress() override { progress_.reset(); }
  void ShowMessage(const std::string& text) override {
    RavikaMessageBox(env_.Prompts(), QString::fromStdString(text), BoxKind::Ok, BoxIcon::Information, owner_);
  }
  void ShowErrorLog(const std::string& text) override {
    CTietoaDlg dlg(env_.Speech(), owner_);
    dlg.SetCaption(LangQ(kStrTextExportCaption));
    dlg.SetText(QString::fromStdString(text));
    env_.Prompts().Exec(dlg);
  }

 private:
  QWidget* owner_;
  IViewEnvironment& env_;
  std::optional<CLibraryProgressWindow> progress_;
};

QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

// The save dialog: RTF first (its extension is the default), then text; a name typed without
// an extension gets the one of the filter in use.
QString AskOutputPath(QWidget* owner, IViewEnvironment& env) {
  const std::string joined = LangString(kStrFilterRtf) + "|" + LangString(kStrFilterTxt) + "||";
  QStringList filters;
  QStringList suffixes;
  for (const FileFilter& f : ParseFilterList(joined)) {
    QString patterns = QString::fromStdString(f.patterns);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // The module's descriptions already name their patterns: "RTF-asiakirja (*.rtf)".
    const QString description = QString::fromStdString(f.description);
    filters << (description.contains(QLatin1Char('(')) ? description : QStringLiteral("%1 (%2)").arg(description, patterns));
    suffixes << patterns.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), 1);
  }
  QFileDialog dialog(owner, LangQ(kStrTextExportCaption), DocumentsFolder());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QStringLiteral("rtf"));
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters, suffixes](const QString& f) {
    const qsizetype i = filters.indexOf(f);
    if (i >= 0 && i < suffixes.size()) dialog.setDefaultSuffix(suffixes[i]);
  });
  if (env.Prompts().Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace

void RunTextExportCommand(QWidget* owner, IViewEnvironment& env, const std::string& controlPath) {
  const QString chosen = AskOutputPath(owner, env);
  if (chosen.isEmpty()) return;
  const std::string output = chosen.toStdString();
  TextExportWindows windows(owner, env);
  bool written = false;
  const bool exported = ExportText(controlPath, output, windows, &written);
  if (WantsRtf(output)) {
    // The text file is there also when articles were left out; those were reported already.
    if (!written) return;
    if (!ConvertTextFileToRtf(output)) {
      windows.ShowMessage(kRtfConversionFailedText);
      return;
    }
    windows.ShowMessage(LangString(kStrFileSaved));
  } else if (exported) {
    windows.ShowMessage(LangString(kStrFileSaved));
  }
}

void CRavikaView::OnExportText(int) {
  const QModelIndex item = currentIndex();
  if (!IsPublicationItem(item)) return;
  RunTextExportCommand(this, Env(), PathOf(item));
  // Back in the tree after the boxes: the user hears where the keys now act.
  SpeakCurrentItem();
}

}  // namespace rv
