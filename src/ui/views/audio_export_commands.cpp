/*
 * Runs the views' sound-file commands. Each command first checks that export is available and that
 * no export is already running. It then asks for a target: a folder for a publication, or a wav
 * file for an article or a text. RunExport hands the core export to the shared background task,
 * and TaskProgress forwards the export's text, messages and cancel checks to that task. A report
 * string and a failure flag are shared with the completion callback, which shows either the report
 * dialog or an error.
 */
#include "ui/views/audio_export_commands.h"

#include <QApplication>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>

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
#include "ui/framework/background_task.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/framework/view_environment.h"
#include "ui/settings/tietoa_dlg.h"

namespace rv {

namespace {

// What an export reports, handed to the background task: the window's text, the cancel
// request, and messages shown on the user-interface thread while the export goes on.
class TaskProgress : public IAudioBookProgress {
 public:
  // Every call forwards to the wrapped task. Open and ShowText both only set the window text,
  // ProcessMessages and Close do nothing, and errors and infos become task messages whose flag
  // marks the error kind.
  explicit TaskProgress(CBackgroundTask& task) : task_(task) {}
  void Open(const std::string& text) override { task_.ShowText(QString::fromStdString(text)); }
  void ShowText(const std::string& text) override { task_.ShowText(QString::fromStdString(text)); }
  void ProcessMessages() override {}
  bool IsCancelled() override { return task_.IsCancelled(); }
  void Close() override {}
  void ShowError(const std::string& text) override { task_.ShowMessage(QString::fromStdString(text), true); }
  void ShowInfo(const std::string& text) override { task_.ShowMessage(QString::fromStdString(text), false); }

 private:
  // Held by reference, so the task must outlive this object. The worker lambda creates it as a
  // local and receives the task by reference, so that holds.
  CBackgroundTask& task_;
};

// Shows the finished export's report text in a modal dialog captioned with the saving title, run
// through the environment's prompts.
void ShowReport(QWidget* view, IViewEnvironment& env, const std::string& report) {
  CTietoaDlg dlg(env.Speech(), view);
  dlg.SetCaption(LangQ(kStrSoundFileSaving));
  dlg.SetText(QString::fromStdString(report));
  env.Prompts().Exec(dlg);
}

// The save dialog of a sound file: the filter of string 60177 ("Äänitiedostot (*.wav)|*.wav").
QString AskSoundFile(QWidget* view, IViewEnvironment& env) {
  // The language text is read as label|pattern pairs. With a text "A|*.wav", the split gives
  // ["A","*.wav","",""], so the loop takes pair 0, then stops at the empty item at index 2. The
  // appended "||" makes sure an empty label ends the loop.
  const QStringList parts = (LangQ(kStrWavFilter) + QStringLiteral("||")).split(QLatin1Char('|'));
  QStringList filters;
  for (int i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
    filters << NameFilter(parts[i], parts[i + 1]);
  }
  // Opens in the home folder. The default suffix wav is added when the user types a name without
  // one.
  QFileDialog dialog(view, LangQ(kStrSoundFileSaving), QString::fromStdString(HomeFolder()));
  dialog.setObjectName(QStringLiteral("SoundFileSave"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(QStringLiteral("wav"));
  // A rejected dialog or an empty selection yields an empty string, which each caller treats as a
  // cancel.
  if (env.Prompts().Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  return dialog.selectedFiles().first();
}

// One export at a time: asked again while one runs, the user may stop it.
bool ExportRunning(IViewEnvironment& env) {
  CBackgroundTask& task = env.BackgroundTask();
  // Returns false when idle, so the caller goes on. Otherwise it returns true whatever the answer,
  // so the caller never starts a second export.
  if (!task.IsRunning()) return false;
  // The question belongs to the export: an export that ends while it is asked takes the box
  // away instead of leaving it open over nothing.
  auto box = std::make_shared<QPointer<QWidget>>();
  // The zero-delay timer fires inside the message box's own event loop, so the active modal widget
  // it records is the box. The Ended handler can then reject that box.
  QTimer::singleShot(0, &task, [box] { *box = QApplication::activeModalWidget(); });
  const QMetaObject::Connection closer = QObject::connect(&task, &CBackgroundTask::Ended, [box] {
    if (auto* dialog = qobject_cast<QDialog*>(box->data())) dialog->reject();
  });
  const BoxAnswer answer = RavikaMessageBox(
      env.Prompts(), QStringLiteral("Äänitiedoston tallennus on käynnissä. Keskeytetäänkö se?"),
      BoxKind::YesNo, BoxIcon::Question);
  QObject::disconnect(closer);
  // Cancel is requested only on Yes and only if the task still runs, since it may have ended while
  // the box was open.
  if (answer == BoxAnswer::Yes && task.IsRunning()) task.RequestCancel();
  return true;
}

// Runs `work` on the background task, so that the user can go on reading while the render
// workers make the files; the report is shown when it ends.
void RunExport(QWidget* view, IViewEnvironment& env,
               std::function<void(IAudioBookProgress&, std::string& report)> work) {
  // The report and the failure flag are shared between the worker and the completion callback. The
  // environment is captured as a plain pointer, so it must outlive the task.
  auto report = std::make_shared<std::string>();
  auto failed = std::make_shared<bool>(false);
  IViewEnvironment* environment = &env;
  env.BackgroundTask().Start(
      view, LangQ(kStrSoundFileSaving),
      [work = std::move(work), report, failed](CBackgroundTask& task) {
        TaskProgress progress(task);
        try {
          work(progress, *report);
        } catch (const std::exception& e) {
          // Only std::exception is caught. It is logged and turns the completion into an error
          // message.
          LogLine("CPV:OnSaveAudioBook, export caused exception: %s", e.what());
          *failed = true;
        }
      },
      [owner = QPointer<QWidget>(view), environment, report, failed] {
        // On failure a generic error text is shown and the report is skipped.
        if (*failed) {
          ShowErrorText(environment->Prompts(), QStringLiteral("Toiminto ei onnistunut."));
          return;
        }
        // The view is held through a QPointer, so a view destroyed during the export arrives here
        // as null rather than dangling.
        ShowReport(owner, *environment, *report);
      });
}

void ExportTexts(QWidget* view, IViewEnvironment& env, const QString& target, std::vector<std::string> texts) {
  // The target is converted to std::string and the texts are moved into the worker.
  RunExport(view, env, [target = target.toStdString(), texts = std::move(texts)](IAudioBookProgress& progress, std::string& report) {
    ExportTextAudioBook(report, target, texts, progress);
  });
}

}  // namespace

bool AudioExportAvailable() { return AudioBookExportAvailable(); }

void SaveAudioBookCommand(QWidget* view, IViewEnvironment& env, const std::string& controlPath) {
  // The running check comes last because it may show a question. An empty control path ends the
  // command silently.
  if (!AudioExportAvailable() || controlPath.empty() || ExportRunning(env)) return;
  // The folder chooser starts at the folder of the control file; an empty answer is a cancel.
  const QString folder = env.Prompts().ExistingFolder(view, QStringLiteral("Minne tallennetaan"),
                                                      QString::fromStdString(FolderOf(controlPath)));
  if (folder.isEmpty()) return;
  RunExport(view, env, [controlPath, folder = folder.toStdString()](IAudioBookProgress& progress, std::string& report) {
    ExportAudioBook(controlPath, folder, report, progress);
  });
}

void SaveArticleAudioCommand(QWidget* view, IViewEnvironment& env, ph::CVsaValReader* reader,
                             int articleNumber) {
  if (!AudioExportAvailable() || ExportRunning(env)) return;
  // The number is 1-based, so article 3 reads ArticleAt(2). Zero or a missing reader gives no
  // entry and the "choose an article" notice.
  const ph::MenuEntry* entry = reader && articleNumber > 0 ? reader->ArticleAt(articleNumber - 1) : nullptr;
  if (!entry) {
    ShowInfo(env.Prompts(), kStrChooseArticle);
    return;
  }
  const QString target = AskSoundFile(view, env);
  if (target.isEmpty()) return;
  std::string text;
  // A failed read shows the reader's own last error and exports nothing.
  if (!reader->ReadArticle(*entry, text)) {
    ShowErrorText(env.Prompts(), QString::fromStdString(reader->LastError()));
    return;
  }
  ExportTexts(view, env, target, {text});
}

void SaveTextAudioCommand(QWidget* view, IViewEnvironment& env, const QString& text) {
  if (!AudioExportAvailable() || ExportRunning(env)) return;
  // Text made only of whitespace beeps and shows a notice instead of asking for a file.
  if (text.trimmed().isEmpty()) {
    QApplication::beep();
    ShowInfo(env.Prompts(), kStrNoTextToSave);
    return;
  }
  const QString target = AskSoundFile(view, env);
  if (target.isEmpty()) return;
  // A reading view ends its paragraphs with U+2029; the engine wants line ends.
  QString plain = text;
  // Carriage returns also become line ends, so CR LF yields two line ends.
  plain.replace(QChar(0x2029), QLatin1Char('\n')).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  const std::string tag = GetSettingText(Settings(), setting::kFileBreakTag);
  // The text is cut at the file-break tag from settings, with kSelectionMergeLimit passed along,
  // and each piece becomes one entry of the export.
  ExportTexts(view, env, target, SplitAtTag(plain.toStdString(), tag, kSelectionMergeLimit));
}

}  // namespace rv
