// The optional converter run on every finished WAV file ([AudioBook] UsePostProcessCommand,
// PostProcessCommand, PostProcessParameters): started directly with an argument list, never
// through a shell, so a path with blanks or shell characters stays one argument.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

class IAudioBookProgress;

// The parameters cut at blanks outside double quotes, the quotes removed.
std::vector<std::string> SplitPostProcessParameters(std::string_view parameters);
// The split parameters with "%1" replaced by the WAV path and "%2" by the path without its
// extension, inside each argument.
std::vector<std::string> PostProcessArguments(std::string_view parameters, const std::string& wavPath);
// A relative command is looked for in the program folder first; a bare name not found there is
// searched on PATH.
std::string PostProcessCommandPath(const std::string& command);

struct ConsoleRun {
  bool started = false;
  int exitCode = -1;    // -1 also for a command ended by a signal
  std::string message;  // after a non-zero exit: the failure text to show
};

// Runs argv in `folder`, collecting standard output and error. True when it started and ended
// with exit code 0.
bool RunConsoleCommand(const std::vector<std::string>& argv, const std::string& folder,
                       IAudioBookProgress& progress, ConsoleRun& run);

// Converts `wavPath` when the settings ask for it and deletes the WAV once it is converted. A
// converter that fails or does not start leaves the WAV in place: false, with the line that
// says so and why in `failure` (a failed run's output is also shown through `progress`). True
// when nothing is to be done.
bool PostProcess(const std::string& wavPath, IAudioBookProgress& progress, std::string& failure);

}  // namespace rv
