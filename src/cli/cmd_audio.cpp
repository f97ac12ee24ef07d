// ravika-cli render | export-audio: the audio-book export from the command line, and the render
// worker the export starts for every file.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_settings.h"
#include "core/export/audio_book.h"
#include "core/export/audio_book_export.h"
#include "core/export/audio_render.h"
#include "core/export/audio_render_serve.h"
#include "core/base/paths.h"
#include "core/lang/lang_module.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"

namespace rv::cli {
namespace {

bool ParseInt(const std::string& text, int& value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return false;
  value = static_cast<int>(v);
  return true;
}

// SIGTERM reaches the serving loop through a pipe: it cancels the file being made.
int g_cancelWrite = -1;
void OnTerminate(int) {
  const int saved = errno;
  const char byte = 1;
  if (write(g_cancelWrite, &byte, 1) < 0) errno = saved;
  errno = saved;
}

// Answers on a descriptor of their own: anything else that writes to standard output (a library's
// warning) goes to standard error instead and cannot be taken for an answer.
int ServeOnStandardInput(const RenderVoice& voice) {
  const int answers = dup(STDOUT_FILENO);
  if (answers < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return Fail("render: cannot set up the answers");
  int cancel[2];
  if (pipe2(cancel, O_CLOEXEC | O_NONBLOCK) != 0) return Fail("render: cannot set up the cancel");
  g_cancelWrite = cancel[1];
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  return ServeRenders(voice, std::cin, cancel[0], [answers](const std::string& line) {
    for (std::size_t done = 0; done < line.size();) {
      const ssize_t n = write(answers, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      // Nobody reads the answers any more: the export has gone.
      if (n <= 0) std::exit(1);
      done += static_cast<std::size_t>(n);
    }
  });
}

// Reads the text from standard input and writes it as speech into --out; with --serve, writes
// one file after another as the requests on standard input ask.
int RunRender(const Args& given) {
  RenderVoice voice;
  std::string out;
  bool serve = false;
  Args args;
  for (const std::string& a : given) {
    if (a == "--serve") serve = true;
    else args.push_back(a);
  }
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    const std::string& a = args[i];
    const std::string& v = args[i + 1];
    if (a == "--kind") voice.kind = v;
    else if (a == "--voice") voice.name = v;
    else if (a == "--out") out = v;
    else if (a == "--speed" ? !ParseInt(v, voice.speed) : a == "--pitch" ? !ParseInt(v, voice.pitch) : true)
      return Fail("render: bad option " + a);
  }
  if (serve && !out.empty()) return Fail("render: --serve takes its files from standard input, not --out");
  if (args.size() % 2 != 0 || (out.empty() && !serve)) return Fail("render: --out FILE is needed");
  if (serve) return ServeOnStandardInput(voice);
  const std::string text((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  RenderError error;
  if (RenderSpeechFile(voice, text, out, error)) return 0;
  // The export reads the reason of a failure as it reads a serving worker's answer.
  std::fputs(RenderErrorAnswer(error).c_str(), stderr);
  return 1;
}

volatile sig_atomic_t g_interrupted = 0;
void OnInterrupt(int) { g_interrupted = 1; }

// The progress window of the terminal: one line rewritten in place, only on a terminal; Ctrl+C
// cancels at the next file.
class TerminalProgress : public IAudioBookProgress {
 public:
  TerminalProgress() : m_tty(isatty(STDOUT_FILENO) != 0) {
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigaction(SIGINT, &sa, &m_previous);
  }
  ~TerminalProgress() override { sigaction(SIGINT, &m_previous, nullptr); }
  void Open(const std::string& text) override { ShowText(text); }
  void ShowText(const std::string& text) override {
    if (!m_tty) return;
    std::printf("\r\033[K%s", text.c_str());
    std::fflush(stdout);
  }
  void ProcessMessages() override {}
  bool IsCancelled() override { return g_interrupted != 0; }
  void Close() override {
    if (!m_tty) return;
    std::printf("\r\033[K");
    std::fflush(stdout);
  }
  void ShowError(const std::string& text) override {
    Close();
    std::fprintf(stderr, "%s\n", text.c_str());
  }
  void ShowInfo(const std::string& text) override {
    Close();
    std::printf("%s\n", text.c_str());
  }

 private:
  bool m_tty;
  struct sigaction m_previous {};
};

constexpr const char* kUsage =
    "export-audio FILE.rvf FOLDER [--jobs N] [--format wav|opus] | export-audio --text FILE.txt OUT.wav";

int RunExportAudio(const Args& args) {
  AudioBookOptions options;
  bool text = false;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--jobs" && i + 1 < args.size()) {
      if (!ParseInt(args[++i], options.jobs) || options.jobs < 1) return Fail("--jobs needs a number above 0");
    } else if (a == "--format" && i + 1 < args.size()) {
      const std::string& f = args[++i];
      if (f != "wav" && f != "opus") return Fail("--format is wav or opus");
      options.formatGiven = true;
      options.format = f == "opus" ? AudioBookFormat::Opus : AudioBookFormat::Wav;
    } else if (a == "--text") {
      text = true;
    } else if (!a.empty() && a[0] == '-') {
      return Fail(kUsage);
    } else {
      paths.push_back(a);
    }
  }
  if (paths.size() != 2) return Fail(kUsage);
  std::string error;
  if (!UseUserSettings(error)) return Fail(error);
  LoadLangModuleAtStart();
  const AudioBookVoice voice = ReadAudioBookVoice();
  if (voice.kind == 0) return Fail("the synthesizer kind " + voice.kindName + " makes no sound files");
  TerminalProgress progress;
  std::string report;
  AudioExportOutcome outcome;
  if (text) {
    CMemAudioBook source;
    if (!source.Open(paths[0])) return Fail(source.GetError());
    outcome = ExportTextAudioBook(report, paths[1], source.Texts(), progress, options);
  } else {
    if (!CreateFolders(paths[1])) return Fail("cannot create the folder " + paths[1]);
    outcome = ExportAudioBook(paths[0], paths[1], report, progress, options);
  }
  std::printf("%s", report.c_str());
  if (!report.empty() && report.back() != '\n') std::printf("\n");
  // A script must not take a partial book for a whole one: a failed file, or a Ctrl+C, is
  // told by the exit status (130 as for a shell command stopped by Ctrl+C).
  switch (outcome) {
    case AudioExportOutcome::Written: return 0;
    case AudioExportOutcome::Cancelled: return 130;
    case AudioExportOutcome::Failed: return 1;
  }
  return 1;
}

const Registrar kRender({"render",
                         "render --kind SAPI5|SAPI4 --voice V --speed S --pitch P --out FILE.wav|FILE.opus  "
                         "(text on standard input; a failure is an \"error ERRNO TEXT\" line on standard "
                         "error) | render ... --serve  (requests \"PATH<tab>BYTES\\n\" + text on standard "
                         "input, one \"ok\" or \"error ERRNO TEXT\" line each)",
                         RunRender});
const Registrar kExportAudio({"export-audio", kUsage, RunExportAudio});

}  // namespace
}  // namespace rv::cli
