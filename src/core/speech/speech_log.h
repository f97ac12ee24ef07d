// The speech history: every utterance the dispatcher hands to its engine, as one line
// "priority<TAB>text" appended to a file and flushed at once, and every stop or flush as
// "-<TAB>stop". Users read it as a speech viewer; tests read it to know what was heard.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace rv {

class CRavikaReg;

// One line of the history, line feed included: the text's line breaks become "\n" so that
// an utterance always stays on one line.
std::string SpeechLogLine(int priority, std::u16string_view text);
inline constexpr std::string_view kSpeechLogStopLine = "-\tstop\n";

// Where the history goes: RAVIKA_SPEECH_LOG when it is set and not empty, else the setting
// [Settings] SpeechLog (a relative path is taken inside the per-user folder). Empty = none.
std::string SpeechLogPath(const CRavikaReg& reg);

class SpeechLog {
 public:
  SpeechLog() = default;
  ~SpeechLog();
  SpeechLog(const SpeechLog&) = delete;
  SpeechLog& operator=(const SpeechLog&) = delete;

  // Appends to `path` from now on; an empty path turns the history off. False (and a line in
  // the diagnostic log) when the file cannot be opened; speech goes on without a history.
  bool Open(const std::string& path);
  void Close();

  // A failing write is ignored: the history never disturbs speech.
  void WriteUtterance(int priority, std::u16string_view text);
  void WriteStop();

 private:
  void Write(std::string_view line);

  std::mutex m_lock;
  int m_fd = -1;
};

}  // namespace rv
