#include "ui/views/audio_export_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>
#include <exception>

#include "core/base/paths.h"
#include "core/export/audio_book_export.h"
#include "core/export/audio_book_names.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/log/log.h"
#include "core/pubfile/val_reader.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/framework/temp_dlg.h"
#include "ui/framework/view_environment.h"
#include "ui/settings/tietoa_dlg.h"

namespace rv {

namespace {

// The progress window; while it waits for the render workers the program's events go on, so
// speech that was reading keeps reading.
class QtAudioBookProgress : public IAudioBookProgress {
 public:
  QtAudioBookProgress(QWidget* owner, CTempDlg* window, IPrompts& prompts)
      : owner_(owner), window_(window), prompts_(prompts) {}
  ~QtAudioBookProgress() override { Close(); }
  void Open(const std::string& text) override {
    if (!window_) return;
    window_->SetText(QString::fromStdString(text), true);
    window_->ShowFor(owner_);
    open_ = true;
  }
  void ShowText(const std::string& text) override {
    if (window_) window_->SetText(QString::fromStdString(text), true);
  }
  void ProcessMessages() override {
    if (open_) {
      cancelled_ = window_->Poll() || cancelled_;
    } else {
      QApplication::processEvents();
    }
  }
  bool IsCancelled() override { return cancelled_; }
  void Close() override {
    if (open_) window_->CloseWindow();
    open_ = false;
  }
  void ShowError(const std::string& text) override {
    RavikaMessageBox(prompts_, QString::fromStdString(text), BoxKind::Ok, BoxIcon::Error, owner_);
  }
  void ShowInfo(const std::string& text) override {
    RavikaMessageBox(prompts_, QString::fromStdString(text), BoxKind::Ok, BoxIcon::Information, owner_);
  }

 private:
  QWidget* owner_;
  CTempDlg* window_;
  IPrompts& prompts_;
  bool open_ = false;
  bool cancelled_ = false;
};

void ShowReport(QWidget* view, IViewEnvironment& env, const std::string& report) {
  CTietoaDlg dlg(view);
  dlg.SetCaption(LangQ(kStrSoundFileSaving));
  dlg.SetText(QString::fromStdString(report));
  env.Prompts().Exec(dlg);
}

// The save dialog of a sound file: the filter of string 60177 ("Äänitiedostot (*.wav)|*.wav").
QString AskSoundFile(QWidget* view, IViewEnvironment& env) {
  const QStringList parts = (LangQ(kStrWavFilter) + QStringLiteral("||")).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
    filters << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + parts[i + 1] + QLatin1Char(')'));
  }
  QFileDialog dialog(view, LangQ(kStrSoundFileSaving), QString::fromStdString(HomeFolder()));
  dialog.setObjectName(QStringLiteral("SoundFileSave"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QStringLiteral("wav"));
  if (env.Prompts().Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

void ExportTexts(QWidget* view, IViewEnvironment& env, const QString& target,
                 const std::vector<std::string>& texts) {
  QtAudioBookProgress progress(view, env.Progress(), env.Prompts());
  std::string report;
  ExportTextAudioBook(report, target.toStdString(), texts, progress);
  progress.Close();
  ShowReport(view, env, report);
}

}  // namespace

bool AudioExportAvailable() { return AudioBookExportAvailable(); }

void SaveAudioBookCommand(QWidget* view, IViewEnvironment& env, const std::string& controlPath) {
  if (!AudioExportAvailable() || controlPath.empty()) return;
  const QString folder = env.Prompts().ExistingFolder(view, QStringLiteral("Minne tallennetaan"),
                                                      QString::fromStdString(FolderOf(controlPath)));
  if (folder.isEmpty()) return;
  std::string report;
  try {
    QtAudioBookProgress progress(view, env.Progress(), env.Prompts());
    ExportAudioBook(controlPath, folder.toStdString(), report, progress);
  } catch (const std::exception& e) {
    LogLine("CPV:OnSaveAudioBook, export caused exception: %s", e.what());
    ShowErrorText(env.Prompts(), QStringLiteral("Toiminto ei onnistunut."));
    return;
  }
  ShowReport(view, env, report);
}

void SaveArticleAudioCommand(QWidget* view, IViewEnvironment& env, ph::CVsaValReader* reader,
                             int articleNumber) {
  if (!AudioExportAvailable()) return;
  const ph::MenuEntry* entry = reader && articleNumber > 0 ? reader->ArticleAt(articleNumber - 1) : nullptr;
  if (!entry) {
    ShowInfo(env.Prompts(), kStrChooseArticle);
    return;
  }
  const QString target = AskSoundFile(view, env);
  if (target.isEmpty()) return;
  std::string text;
  if (!reader->ReadArticle(*entry, text)) {
    ShowErrorText(env.Prompts(), QString::fromStdString(reader->LastError()));
    return;
  }
  ExportTexts(view, env, target, {text});
}

void SaveTextAudioCommand(QWidget* view, IViewEnvironment& env, const QString& text) {
  if (!AudioExportAvailable()) return;
  if (text.trimmed().isEmpty()) {
    QApplication::beep();
    ShowInfo(env.Prompts(), kStrNoTextToSave);
    return;
  }
  const QString target = AskSoundFile(view, env);
  if (target.isEmpty()) return;
  // A reading view ends its paragraphs with U+2029; the engine wants line ends.
  QString plain = text;
  plain.replace(QChar(0x2029), QLatin1Char('\n')).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const std::string tag = GetSettingText(Settings(), setting::kFileBreakTag);
  ExportTexts(view, env, target, SplitAtTag(plain.toStdString(), tag, kSelectionMergeLimit));
}

}  // namespace rv
