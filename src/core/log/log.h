// The diagnostic log: time-stamped lines appended to ravika.log in the per-user folder. Any
// thread may log; every call opens, appends and closes the file. Nothing here ever fails
// visibly: a line that cannot be written is dropped.
#pragma once

#include <string>

namespace rv {

// "dd.mm.yyyy hh:mm:ss -> " + text + "\r\n"; the text is cut to 8089 characters.
void LogLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogLineW(const wchar_t* fmt, ...);
// "RVGenFn: " + text + "\r\n"; the text is cut to 2047 characters.
void LogModule(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void LogModuleW(const wchar_t* fmt, ...);

// Where the log goes; by default the per-user folder of Settings() + "ravika.log".
void SetLogFilePath(const std::string& path);
std::string LogFilePath();

}  // namespace rv
