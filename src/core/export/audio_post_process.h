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

// Runs argv in `folder`, collecting standard output and error. On a failed start or a non-zero
// exit: false, and `message` is the failure text to show (empty when it did not start).
bool RunConsoleCommand(const std::vector<std::string>& argv, const std::string& folder,
                       IAudioBookProgress& progress, std::string& message);

// Converts `wavPath` when the settings ask for it, then deletes the WAV whatever the outcome;
// a failure is shown through `progress`. True when nothing is to be done.
bool PostProcess(const std::string& wavPath, IAudioBookProgress& progress);

}  // namespace rv
