// ravika-cli export-text: a publication written out as one text file, or as RTF when the output
// name holds ".rtf". Progress goes to standard error as one updating line when that is a
// terminal; Ctrl+C stops after the article being written and keeps what was written.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "cli/cli_command.h"
#include "core/export/rvf2text.h"
#include "core/export/rvf2text_rtf.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"

namespace rv::cli {
namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) { g_interrupted = 1; }

class TerminalUi : public ITextExportUi {
 public:
  void OpenProgress(const std::string&, const std::string& text) override { ShowProgress(text); }
  void ShowProgress(const std::string& text) override {
    if (terminal_) std::fprintf(stderr, "\r%s\033[K", text.c_str());
  }
  bool CancelRequested() override { return g_interrupted != 0; }
  void CloseProgress() override {
    if (terminal_) std::fputs("\r\033[K", stderr);
  }
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "ravika-cli: %s\n", text.c_str()); }
  void ShowErrorLog(const std::string& text) override { std::fputs(text.c_str(), stderr); }

 private:
  const bool terminal_ = ::isatty(STDERR_FILENO) != 0;
};

int RunExportText(const Args& args) {
  if (args.size() != 2) return Fail("usage: export-text FILE.rvf OUT.txt|OUT.rtf");
  LoadLangModuleAtStart();
  g_interrupted = 0;
  struct sigaction action = {};
  action.sa_handler = &OnInterrupt;
  struct sigaction previous = {};
  ::sigaction(SIGINT, &action, &previous);
  TerminalUi ui;
  bool written = false;
  const bool exported = ExportText(args[0], args[1], ui, &written);
  ::sigaction(SIGINT, &previous, nullptr);
  if (written && WantsRtf(args[1]) && !ConvertTextFileToRtf(args[1])) return Fail(kRtfConversionFailedText);
  if (!exported) return 1;
  std::printf("%s\n", LangString(kStrFileSaved).c_str());
  return 0;
}

const Registrar export_text_command({"export-text",
                                     "export-text FILE.rvf OUT.txt|OUT.rtf  (the publication as one text "
                                     "file; RTF when OUT holds \".rtf\")",
                                     &RunExportText});

}  // namespace
}  // namespace rv::cli
