// The crash report: when the process meets a fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) a report with the signal, the fault address, the registers and the call stack is
// appended to the log, the user is told, and the process ends with that signal. Everything the
// handler does is async-signal-safe; what it needs (paths, the notifier's command line) is
// prepared when it is installed.
#pragma once

#include <string>
#include <vector>

namespace rv {

inline constexpr const char* kCrashMessage =
    "Ohjelman suorituksessa tapahtui virhe.\r\nOhjelma on suljettava.";
inline constexpr const char* kCrashCaption = "Windows Ravika on kaatunut";

// Installs the handlers (and an alternate signal stack for the calling thread, so a stack
// overflow is reported too). The report goes to `logPath`; an empty path means LogFilePath(),
// or before the settings are established the log of the per-user folder under $XDG_DATA_HOME.
// Installing again only updates the path.
bool InstallCrashHandler(const std::string& logPath = std::string());
// Puts back the handlers that were installed before.
void UninstallCrashHandler();
// Changes where the report goes (the per-user folder is known only after start-up).
void SetCrashLogPath(const std::string& logPath);

// The program that tells the user: started with these arguments (no shell) and waited for.
// Without one, or when it cannot be started, the message is written to standard error.
void SetCrashNotifier(const std::vector<std::string>& argv);
// Called in the handler before the user is told; it must itself be async-signal-safe (setting
// a flag, for example).
void SetCrashHook(void (*hook)());

}  // namespace rv
