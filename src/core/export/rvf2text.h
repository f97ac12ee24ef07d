// Writing a publication out as one plain text file: the name and subtitle, "***", then every
// article in table-of-contents order as "N. title", "***", an empty line and the whole text.
// Articles whose text cannot be read are left out and listed in an error log, one
// "!!! -> title" line each. Line ends are LF, as in the platform's text files.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "core/base/atomic_file.h"
#include "core/pubfile/val_reader.h"

namespace rv {

// What the export shows to the user while it runs; the window layer implements it.
class ITextExportUi {
 public:
  virtual ~ITextExportUi() = default;
  // The progress window with its caption and first text line.
  virtual void OpenProgress(const std::string& caption, const std::string& text) = 0;
  virtual void ShowProgress(const std::string& text) = 0;
  // Handles waiting input; true once the user has asked to stop.
  virtual bool CancelRequested() = 0;
  virtual void CloseProgress() = 0;
  // An information message (the open failures).
  virtual void ShowMessage(const std::string& text) = 0;
  // The error log's contents in the information dialog.
  virtual void ShowErrorLog(const std::string& text) = 0;
};

class CRvf2Text {
 public:
  CRvf2Text();
  virtual ~CRvf2Text();
  CRvf2Text(const CRvf2Text&) = delete;
  CRvf2Text& operator=(const CRvf2Text&) = delete;

  // The error log: a new file "rvf2text..." in the temporary folder ($TMPDIR or /tmp).
  bool OpenErrorLog();
  bool OpenPublication(const std::string& controlPath);
  // The output goes to a temporary file beside `outputPath` until Close renames it there, so
  // a failed write never leaves a half-written file nor spoils an older one. The publication's
  // own control file is never taken as the output.
  bool OpenOutput(const std::string& outputPath);
  bool WriteHeader();
  // Article `index` (0-based). An article whose text cannot be read is counted and logged;
  // false only when the output could not be written.
  bool WriteArticle(int index);
  // Closes both files and puts the output in place; false when it could not be written.
  bool Close();

  int ArticleCount() const { return reader_.ArticleCount(); }
  int FailedCount() const { return failed_; }
  // What the error log holds (valid after Close).
  const std::string& ErrorLogText() const { return errorLogText_; }
  const std::string& ErrorLogPath() const { return errorLogPath_; }

 private:
  bool Write(const std::string& bytes);

  ph::CVsaValReader reader_;
  std::string controlPath_;
  std::string outputPath_;
  std::string errorLogPath_;
  std::FILE* errorLog_ = nullptr;
  std::unique_ptr<AtomicFileWriter> output_;
  std::string buffer_;
  bool writeFailed_ = false;
  int failed_ = 0;
  std::string errorLogText_;
};

// The whole export with its progress, cancel after an article, and messages. False when
// articles were left out or the export failed; `fileWritten` tells whether the output file
// was put in place (also when articles were left out or the user cancelled).
bool ExportText(const std::string& controlPath, const std::string& outputPath, ITextExportUi& ui,
                bool* fileWritten = nullptr);

}  // namespace rv
