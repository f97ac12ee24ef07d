/*
 * Runs the two audio-book exports. Each reads the user's synthesizer settings, initialises a book,
 * then walks its items in order. For each item i the loop waits on the render queue, checks for
 * cancellation and converts WAV output, and finally tells DiscardAfter the last index whose file
 * stands. The outcome is Failed if any item failed, otherwise Cancelled, otherwise Written.
 */
#include "core/export/audio_book_export.h"

#include <string>

#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/export/audio_book.h"
#include "core/export/audio_post_process.h"
#include "core/export/audio_render_queue.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"

namespace rv {

namespace {

int Jobs(const AudioBookOptions& options) {
  // A positive job count in the options wins over the setting; either value goes through
  // AudioBookJobCount.
  return AudioBookJobCount(options.jobs > 0 ? options.jobs
                                            : GetSetting(Settings(), setting::kAudioBookJobs));
}

std::string Number(int n) { return std::to_string(n); }

}  // namespace

AudioBookVoice ReadAudioBookVoice() {
  CRavikaReg reg;
  AudioBookVoice v;
  v.kindName = reg.GetText(setting::kSynthType, SettingReader::AudioBookExport);
  // Kind names compare without regard to case. Anything other than SAPI4 or SAPI5 gives kind 0,
  // which InitWriter rejects.
  v.kind = EqualsNoCaseUtf8(v.kindName, "SAPI4")   ? kAudioKindSapi4
           : EqualsNoCaseUtf8(v.kindName, "SAPI5") ? kAudioKindSapi5
                                                   : 0;
  v.name = reg.GetSynthName();
  v.speed = reg.GetSpeed();
  // The pitch setting is looked up under the chosen voice's name.
  v.pitch = reg.GetPitch(setting::kVoicePitch.Named(v.name).NumberFor(SettingReader::AudioBookExport));
  return v;
}

bool AudioBookExportAvailable() { return ReadAudioBookVoice().kind != 0; }

std::string AudioBookExtension(const AudioBookOptions& options) {
  if (options.formatGiven) return options.format == AudioBookFormat::Opus ? ".opus" : ".wav";
  // Only the setting text opus, in any case, chooses Opus; an empty or unknown value gives WAV.
  return EqualsNoCaseUtf8(GetSettingText(Settings(), setting::kAudioBookFormat), "opus") ? ".opus"
                                                                                          : ".wav";
}

AudioExportOutcome ExportAudioBook(const std::string& controlFile, const std::string& folder,
                                   std::string& report, IAudioBookProgress& progress,
                                   const AudioBookOptions& options) {
  report.clear();
  CRvfAudioBook book;
  if (!book.Open(controlFile)) {
    report = "Loading object failed: " + book.GetError() + "\n";
    return AudioExportOutcome::Failed;
  }
  const int n = book.GetCount();
  if (n == 0) {
    report = LangText(kStrNoArticlesNoAudio);
    // An empty publication counts as written, and the function returns before the progress display
    // is opened.
    return AudioExportOutcome::Written;
  }
  // The slash is needed because article file names are appended straight to the folder.
  book.SetFolder(WithTrailingSlash(folder));
  const std::string extension = AudioBookExtension(options);
  book.SetExtension(extension);
  const AudioBookVoice voice = ReadAudioBookVoice();
  if (!book.Init(voice.pitch, voice.speed, voice.name, voice.kind)) {
    report = "Sapi initialization failed: " + book.GetError() + "\n";
    return AudioExportOutcome::Failed;
  }
  // Converters take WAV files only.
  const bool postProcess = extension == ".wav";
  progress.Open(LangText(kStrAudioBookSaving));
  AudioRenderQueue queue(book, n, Jobs(options));
  int last = n - 1;  // the last file the export keeps
  int delivered = 0;  // files written and, when asked, converted
  bool cancelled = false, failed = false;
  for (int i = 0; i < n; ++i) {
    progress.ShowText(LangText(kStrAudioBookArticle, {Number(i + 1), Number(n)}));
    progress.ProcessMessages();
    // Checked before waiting for item i. For n = 5, a cancel seen at i = 2 leaves last = 1.
    if (progress.IsCancelled()) {
      report += LangText(kStrAudioBookCancelled);
      cancelled = true;
      last = i - 1;
      break;
    }
    std::string path, error;
    if (!queue.Wait(i, progress, path, error)) {
      report += LangText(kStrAudioBookArticleFailed, {Number(i + 1), error}) + "\n";
      failed = true;
      // A failed item leaves last alone, and the loop goes on to the next item.
      continue;
    }
    // Cancelled after rendering: this file is neither converted nor counted. The next pass sets
    // last to this index, so the file stays. At the final index the loop simply ends with
    // cancelled still false.
    if (progress.IsCancelled()) continue;
    progress.ShowText(LangText(kStrAudioBookConverting));
    std::string failure;
    if (postProcess && !PostProcess(path, progress, failure)) {
      report += failure + "\n";
      failed = true;
      // A conversion failure stops the export but keeps this file and all files before it.
      last = i;
      break;
    }
    ++delivered;
  }
  queue.DiscardAfter(last);
  // Without a single finished file the export has failed, whatever it went on to try.
  if (!cancelled) report += LangText(delivered > 0 ? kStrAudioBookDone : kStrAudioBookFailed) + "\n";
  progress.Close();
  return failed ? AudioExportOutcome::Failed
                : cancelled ? AudioExportOutcome::Cancelled : AudioExportOutcome::Written;
}

AudioExportOutcome ExportTextAudioBook(std::string& report, const std::string& targetPath,
                                       const std::vector<std::string>& texts,
                                       IAudioBookProgress& progress, const AudioBookOptions& options) {
  CMemAudioBook book;
  // The target's folder and base name give the output names: one text gets the base name alone,
  // several get numbered names.
  book.SetFolder(FolderOf(targetPath));
  book.SetBaseName(targetPath);
  const std::string extension = AudioBookExtension(options);
  book.SetExtension(extension);
  report.clear();
  const AudioBookVoice voice = ReadAudioBookVoice();
  if (!book.Init(voice.pitch, voice.speed, voice.name, voice.kind)) {
    report = LangText(kStrAudioSynthFailed);
    progress.ShowError(report);
    return AudioExportOutcome::Failed;
  }
  book.SetTexts(texts);
  // With an empty list, the loop body never runs; the progress display is opened and closed, and
  // the result is Written.
  const int n = book.GetCount();
  const bool postProcess = extension == ".wav";
  progress.Open(LangText(kStrAudioTextPart, {"1", Number(n)}));
  AudioRenderQueue queue(book, n, Jobs(options));
  bool cancelled = false, failed = false;
  for (int c = 0; c < n && !cancelled; ++c) {
    progress.ShowText(LangText(kStrAudioTextPart, {Number(c + 1), Number(n)}));
    progress.ProcessMessages();
    if (progress.IsCancelled()) {
      progress.ShowInfo(LangText(kStrAudioBookCancelled));
      queue.DiscardAfter(c - 1);
      cancelled = true;
      break;
    }
    std::string path, error;
    if (!queue.Wait(c, progress, path, error)) {
      report += LangText(kStrAudioTextPartFailed, {Number(c + 1), error}) + "\n";
      failed = true;
      // A failed part does not stop the loop; later parts are still rendered.
      continue;
    }
    report += LangText(kStrAudioTextPartSaved, {Number(c + 1)}) + "\n";
    progress.ShowText(LangText(kStrAudioBookConverting));
    std::string failure;
    if (!progress.IsCancelled() && postProcess && !PostProcess(path, progress, failure)) {
      report += failure + "\n";
      // Unlike in the publication export, a conversion failure does not stop the remaining parts.
      failed = true;
    }
    if (progress.IsCancelled()) {
      // A cancel noticed after this part keeps the part. A cancel seen before waiting keeps only
      // the parts before it.
      queue.DiscardAfter(c);
      cancelled = true;
    }
  }
  progress.Close();
  return failed ? AudioExportOutcome::Failed
                : cancelled ? AudioExportOutcome::Cancelled : AudioExportOutcome::Written;
}

}  // namespace rv
