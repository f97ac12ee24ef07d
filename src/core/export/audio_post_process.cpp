/*
 * Runs the optional converter on a finished WAV file. The parameter setting is split like a
 * command line, its %1 and %2 are filled from the WAV path, and the command is resolved against
 * the program folder. RunConsoleCommand starts it as a child process and polls it every 10 ms,
 * keeping the program's events handled while collecting its output. PostProcess deletes the WAV
 * only after exit code 0; otherwise it fills `failure` and, for a run that started, shows the
 * output.
 */
#include "core/export/audio_post_process.h"

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/export/audio_book_progress.h"
#include "core/export/audio_failure_text.h"
#include "core/export/audio_render_process.h"
#include "core/log/log.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"

namespace rv {

namespace {

std::string WithoutExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  const std::size_t slash = path.rfind('/');
  // A dot before the last '/' belongs to a folder name, so "/a.b/c" comes back whole, while
  // "/a/book.wav" gives "/a/book".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path;
  return path.substr(0, dot);
}

}  // namespace

std::vector<std::string> SplitPostProcessParameters(std::string_view parameters) {
  std::vector<std::string> args;
  std::string current;
  bool inQuotes = false, inArgument = false;
  for (char c : parameters) {
    // A quote toggles quoting and marks an argument even when nothing else follows, so `""` yields
    // one empty argument; the quote characters themselves are never kept.
    if (c == '"') {
      inQuotes = !inQuotes;
      inArgument = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (inArgument) args.push_back(current);
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (inArgument) args.push_back(current);
  return args;
}

std::vector<std::string> PostProcessArguments(std::string_view parameters, const std::string& wavPath) {
  std::vector<std::string> args = SplitPostProcessParameters(parameters);
  const std::string stem = WithoutExtension(wavPath);
  for (std::string& a : args) {
    // One pass over the placeholders, so a path holding "%2" is never replaced again.
    std::string out;
    for (std::size_t i = 0; i < a.size(); ++i) {
      // Only %1 and %2 are placeholders; any other '%' sequence, or a '%' at the end, is copied
      // unchanged.
      if (a[i] == '%' && i + 1 < a.size() && (a[i + 1] == '1' || a[i + 1] == '2')) {
        out += a[i + 1] == '1' ? wavPath : stem;
        ++i;
      } else {
        out += a[i];
      }
    }
    a = out;
  }
  return args;
}

std::string PostProcessCommandPath(const std::string& command) {
  // The empty command and absolute paths pass through. A relative path with a '/', such as
  // "tools/lame", is always taken from the program folder. A bare name is taken from there only
  // when such a file exists.
  if (command.empty() || !IsRelativePath(command)) return command;
  const std::string inProgramFolder = ProgramFolder() + command;
  if (command.find('/') != std::string::npos || FileExists(inProgramFolder)) return inProgramFolder;
  return command;
}

bool RunConsoleCommand(const std::vector<std::string>& argv, const std::string& folder,
                       IAudioBookProgress& progress, ConsoleRun& run) {
  // Reset first, so that after a start failure the caller sees started false and exit code -1.
  run = ConsoleRun();
  std::string error;
  std::unique_ptr<ChildProcess> child = ChildProcess::Start(argv, std::string(), folder, error);
  if (!child) {
    LogLine("CAB:post-process did not start: %s", error.c_str());
    return false;
  }
  run.started = true;
  // Poll also reads the output that is ready, so the child never stalls on a full pipe; the 10 ms
  // sleep keeps the loop from spinning.
  while (!child->Poll()) {
    progress.ProcessMessages();
    usleep(10000);
  }
  run.exitCode = child->ExitCode();
  if (run.exitCode == 0) return true;
  run.message = Format("Wav-tiedoston muuntaminen epäonnistui, komentorivi:\n%s\n\nVirheilmoitus:\n%s",
                       CommandLineText(argv).c_str(), child->Output().c_str());
  return false;
}

bool PostProcess(const std::string& wavPath, IAudioBookProgress& progress, std::string& failure) {
  failure.clear();
  ISettingHandler* settings = Settings();
  // A disabled conversion counts as success and leaves the WAV in place.
  if (!GetSettingFlag(settings, setting::kUsePostProcessCommand)) return true;
  std::vector<std::string> argv = {
      PostProcessCommandPath(GetSettingText(settings, setting::kPostProcessCommand))};
  for (std::string& a : PostProcessArguments(GetSettingText(settings, setting::kPostProcessParameters), wavPath)) {
    argv.push_back(std::move(a));
  }
  ConsoleRun run;
  if (RunConsoleCommand(argv, ProgramFolder(), progress, run)) {
    std::remove(wavPath.c_str());
    return true;
  }
  // The speech is kept: making it again takes far longer than converting it by hand.
  if (!run.started) {
    failure = ConverterNotStartedText(argv[0], wavPath);
  } else {
    progress.ShowError(run.message);
    failure = ConverterFailedText(run.exitCode, wavPath);
  }
  return false;
}

}  // namespace rv
