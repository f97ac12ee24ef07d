// How an audio-book export talks to its user without knowing the toolkit: the progress window
// (open, a text line, its input and cancel, close) and the boxes it shows.
#pragma once

#include <string>

namespace rv {

class IAudioBookProgress {
 public:
  virtual ~IAudioBookProgress() = default;
  virtual void Open(const std::string& text) = 0;
  virtual void ShowText(const std::string& text) = 0;
  // Lets the program handle pending input and events (live speech goes on meanwhile).
  virtual void ProcessMessages() = 0;
  virtual bool IsCancelled() = 0;
  virtual void Close() = 0;
  // A message box with the error icon.
  virtual void ShowError(const std::string& text) = 0;
  // A message box with the information icon.
  virtual void ShowInfo(const std::string& text) = 0;
};

}  // namespace rv
