/*
 * Writes lines to a log file whose path is either set explicitly or taken from the settings' user
 * folder. Each public call formats its arguments printf-style, with wide formats going through
 * vswprintf and then into UTF-8. It cuts the text to a character limit and appends it with a time
 * stamp or a fixed prefix. The file is opened and closed for every line, and only the path is
 * guarded by a mutex.
 */
#include "core/log/log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <cwchar>
#include <mutex>
#include <vector>

#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/settings/setting_handler.h"

namespace rv {
namespace {

// Both limits count characters, not bytes.
constexpr size_t kLineLimit = 8089;
constexpr size_t kModuleLimit = 2047;

std::mutex g_pathMutex;
std::string g_path;

std::string TimeStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  return Format("%02d.%02d.%04d %02d:%02d:%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
                tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Cuts UTF-8 text to at most `limit` characters.
std::string CutCharacters(std::string text, size_t limit) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Only lead bytes are counted, and the text is cut at the lead of character limit + 1. With
    // limit 2, "aéb" (61 C3 A9 62) is cut before the b, keeping "aé".
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && chars++ == limit) {
      text.resize(i);
      break;
    }
  }
  return text;
}

std::string FormatWide(const wchar_t* fmt, va_list args) {
  std::vector<wchar_t> buf(1024);
  for (;;) {
    va_list copy;
    // Each attempt uses its own copy, because a va_list cannot be read twice.
    va_copy(copy, args);
    const int n = std::vswprintf(buf.data(), buf.size(), fmt, copy);
    va_end(copy);
    // vswprintf returns a negative value when the buffer is too small, so the buffer doubles from
    // 1024 to about a million wide characters. Past that the text is empty.
    if (n >= 0) break;
    if (buf.size() >= (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
  std::string out;
  // Each wchar_t is taken as one code point.
  for (const wchar_t* p = buf.data(); *p; ++p) AppendUtf8(out, static_cast<char32_t>(*p));
  return out;
}

// Opens, appends and closes: nothing keeps the log open, and a failure drops the line.
void Append(const std::string& line) {
  const std::string path = LogFilePath();
  if (path.empty()) return;
  // Binary append keeps the "\r\n" endings byte for byte.
  if (FILE* f = std::fopen(path.c_str(), "ab")) {
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

void WriteTimestamped(const std::string& text) {
  Append(TimeStamp() + " -> " + CutCharacters(text, kLineLimit) + "\r\n");
}

void WriteModule(const std::string& text) {
  Append("RVGenFn: " + CutCharacters(text, kModuleLimit) + "\r\n");
}

}  // namespace

void SetLogFilePath(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_pathMutex);
  g_path = path;
}

std::string LogFilePath() {
  {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    // An explicit path wins, and the lock is released before Settings is asked.
    if (!g_path.empty()) return g_path;
  }
  if (ISettingHandler* s = Settings()) {
    const std::string folder = s->GetUserFolder();
    // The folder is joined without a separator, so it must end with one.
    if (!folder.empty()) return folder + "ravika.log";
  }
  // With an empty path, Append drops the line.
  return std::string();
}

void LogLine(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = FormatV(fmt, args);
  va_end(args);
  WriteTimestamped(text);
}

void LogLineW(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = FormatWide(fmt, args);
  va_end(args);
  WriteTimestamped(text);
}

void LogModule(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = FormatV(fmt, args);
  va_end(args);
  WriteModule(text);
}

void LogModuleW(const wchar_t* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const std::string text = FormatWide(fmt, args);
  va_end(args);
  WriteModule(text);
}

}  // namespace rv
