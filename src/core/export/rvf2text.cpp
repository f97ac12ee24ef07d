/*
 * Exports a publication to one plain text file through CRvf2Text, which ExportText drives in a
 * fixed order: OpenErrorLog, OpenPublication, OpenOutput, WriteHeader, WriteArticle for each
 * index, then Close. Output collects in a 4096-byte buffer and goes to an AtomicFileWriter. A
 * failed write sets a flag that stays set, so every later Write and Close reports it. Articles
 * whose text cannot be read are counted and named in a temporary error log; Close reads that log
 * back for the UI, and the destructor deletes the file.
 */
#include "core/export/rvf2text.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "core/base/paths.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/log/log.h"

namespace rv {

namespace {

// Write hands the buffer to the output only once it holds at least this many bytes. Close writes
// whatever is left.
constexpr size_t kBufferSize = 4096;

// TMPDIR is used only when it is set and not empty. The result ends in a separator so that a file
// name can be appended directly.
std::string TempFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return WithTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

// Article texts may carry the publisher's CR LF or CR; the file has LF only.
std::string WithLfLineEnds(const std::string& text) {
  // Example: "a\r\nb\rc" becomes "a\nb\nc". A CR always becomes LF, and an LF right after it is
  // skipped so that the pair does not turn into two line ends.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
    } else {
      out.push_back('\n');
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
  }
  return out;
}

}  // namespace

CRvf2Text::CRvf2Text() = default;

// The log file is removed in every case, so it never outlives the exporter; its contents survive
// only in errorLogText_, and only when Close ran first.
CRvf2Text::~CRvf2Text() {
  if (errorLog_) std::fclose(errorLog_);
  if (!errorLogPath_.empty()) std::remove(errorLogPath_.c_str());
}

bool CRvf2Text::OpenErrorLog() {
  std::string name = TempFolder() + "rvf2textXXXXXX";
  // mkstemp overwrites the XXXXXX in place, so `name` holds the real path afterwards. The path is
  // stored before fdopen so that the destructor removes the file even when fdopen fails.
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  errorLogPath_ = name;
  errorLog_ = ::fdopen(fd, "w");
  if (!errorLog_) {
    ::close(fd);
    return false;
  }
  return true;
}

bool CRvf2Text::OpenPublication(const std::string& controlPath) {
  // Stored even when loading fails; OpenOutput compares the output against it.
  controlPath_ = controlPath;
  if (reader_.Load(controlPath)) return true;
  LogLine("CRvf2Text: %s", reader_.LastError().c_str());
  return false;
}

bool CRvf2Text::OpenOutput(const std::string& outputPath) {
  outputPath_ = outputPath;
  std::error_code ec;
  // With an error_code, equivalent returns false when the output does not exist yet. Only an
  // existing file that is the same file as the control file is refused.
  if (std::filesystem::equivalent(controlPath_, outputPath, ec)) {
    LogLine("CRvf2Text: %s is the publication itself", outputPath.c_str());
    return false;
  }
  output_ = std::make_unique<AtomicFileWriter>(outputPath);
  if (output_->Open()) return true;
  LogLine("CRvf2Text: %s", output_->LastError().c_str());
  // The writer is dropped on failure, so Close finds no output and returns false.
  output_.reset();
  return false;
}

// Precondition: OpenOutput has succeeded. The result reports the sticky flag, so after one failed
// flush every later call returns false.
bool CRvf2Text::Write(const std::string& bytes) {
  buffer_ += bytes;
  if (buffer_.size() >= kBufferSize) {
    if (!output_->Write(buffer_)) writeFailed_ = true;
    buffer_.clear();
  }
  return !writeFailed_;
}

bool CRvf2Text::WriteHeader() {
  const ph::PublicationIdentity& id = reader_.Identity();
  return Write(id.name + "\n" + id.subtitle + "\n***\n\n");
}

bool CRvf2Text::WriteArticle(int index) {
  const ph::MenuEntry* entry = reader_.ArticleAt(index);
  // An index with no entry writes nothing and is not counted as failed. The result still carries
  // any earlier write failure.
  if (!entry) return !writeFailed_;
  std::string text;
  if (!reader_.ReadArticle(*entry, text)) {
    ++failed_;
    LogLine("CRvf2Text: %s", reader_.LastError().c_str());
    // The error log gets only the title; the reader's error text goes to the program log.
    if (errorLog_) std::fprintf(errorLog_, "!!! -> %s\n", entry->title.c_str());
    return !writeFailed_;
  }
  // Example: index 0 titled "Intro" gives "1. Intro\n***\n\n", then the text with LF line ends,
  // then one more "\n".
  return Write(std::to_string(index + 1) + ". " + entry->title + "\n***\n\n" + WithLfLineEnds(text) + "\n");
}

bool CRvf2Text::Close() {
  if (errorLog_) {
    std::fclose(errorLog_);
    errorLog_ = nullptr;
    // The log is closed first so that its buffered lines reach the file before it is read back.
    ReadWholeFile(errorLogPath_, errorLogText_);
  }
  if (!output_) return false;
  // The remainder is written only when no flush has failed. After any failure, Commit is skipped.
  if (!buffer_.empty() && !writeFailed_ && !output_->Write(buffer_)) writeFailed_ = true;
  buffer_.clear();
  const bool ok = !writeFailed_ && output_->Commit();
  if (!ok) LogLine("CRvf2Text: writing %s failed. %s", outputPath_.c_str(), output_->LastError().c_str());
  output_.reset();
  return ok;
}

// Every failure before writing ends with a message and false. After writing, false means either
// the file failed or articles were left out; in the second case the error log is shown instead of
// a message.
bool ExportText(const std::string& controlPath, const std::string& outputPath, ITextExportUi& ui,
                bool* fileWritten) {
  if (fileWritten) *fileWritten = false;
  CRvf2Text exporter;
  if (!exporter.OpenErrorLog()) {
    ui.ShowMessage(LangText(kStrErrorLogFailed));
    return false;
  }
  if (!exporter.OpenPublication(controlPath)) {
    ui.ShowMessage(LangText(kStrExportOpenFailed));
    return false;
  }
  const std::string count = std::to_string(exporter.ArticleCount());
  ui.OpenProgress(LangText(kStrTextExportCaption), LangText(kStrTextExportProgress, {"0", count}));
  if (!exporter.OpenOutput(outputPath)) {
    ui.CloseProgress();
    ui.ShowMessage(LangText(kStrExportFileFailed));
    return false;
  }
  bool written = exporter.WriteHeader();
  // The loop stops at the first write failure. Cancel is checked after each article, so the
  // article in progress is still written and the shorter file is committed.
  for (int i = 0; written && i < exporter.ArticleCount(); ++i) {
    ui.ShowProgress(LangText(kStrTextExportProgress, {std::to_string(i + 1), count}));
    written = exporter.WriteArticle(i);
    if (ui.CancelRequested()) break;
  }
  // Close runs even after a failure or a cancel, so the error log is read back and the writer
  // released. Either failure makes the result false.
  written = exporter.Close() && written;
  ui.CloseProgress();
  if (fileWritten) *fileWritten = written;
  if (!written) {
    ui.ShowMessage(LangText(kStrExportFileFailed));
    return false;
  }
  if (exporter.FailedCount() == 0) return true;
  ui.ShowErrorLog(exporter.ErrorLogText());
  return false;
}

}  // namespace rv
