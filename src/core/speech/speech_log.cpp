/*
 * Writes the speech history. SpeechLog keeps one append-mode descriptor. SpeechLogLine formats
 * each utterance as one line, and SpeechLogPath picks the file from the environment or the
 * settings. Open, Close and Write take the same lock.
 */
#include "core/speech/speech_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/base/text_convert.h"
#include "core/log/log.h"
#include "core/settings/ravika_reg.h"

namespace rv {

std::string SpeechLogLine(int priority, std::u16string_view text) {
  std::u16string oneLine;
  oneLine.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // A carriage return and line feed pair is one break.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      oneLine += u"\\n";
    } else {
      oneLine += c;
    }
  }
  return std::to_string(priority) + '\t' + Utf16ToUtf8(oneLine) + '\n';
}

std::string SpeechLogPath(const CRavikaReg& reg) {
  if (const char* env = std::getenv("RAVIKA_SPEECH_LOG"); env && *env) return env;
  return reg.GetSpeechLog();
}

SpeechLog::~SpeechLog() { Close(); }

bool SpeechLog::Open(const std::string& path) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Any open file is closed first, so reopening switches files and a failed open leaves the
  // history off.
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  if (path.empty()) return true;
  m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    LogLine("SpeechLog: cannot open %s: %s", path.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

void SpeechLog::Close() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

void SpeechLog::WriteUtterance(int priority, std::u16string_view text) {
  Write(SpeechLogLine(priority, text));
}

void SpeechLog::WriteStop() { Write(kSpeechLogStopLine); }

void SpeechLog::Write(std::string_view line) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_fd < 0) return;
  // O_APPEND puts each line at the end even when someone else appends to the file too.
  std::size_t done = 0;
  while (done < line.size()) {
    // write may take only part of the line; the loop continues from where it stopped and retries
    // after EINTR. Any other failure ends it and may leave a partial line.
    const ssize_t n = ::write(m_fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace rv
