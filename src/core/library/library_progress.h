// How a long library operation talks to the progress window without knowing the toolkit: a text
// line, a chance for the window to handle its input, and the window's cancel.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace rv {

class ILibraryProgress {
 public:
  virtual ~ILibraryProgress() = default;
  virtual void ShowText(const std::string& text) = 0;
  // Lets the window handle pending input (its cancel button above all).
  virtual void ProcessMessages() = 0;
  virtual bool IsCancelled() = 0;
  // Milliseconds of a steady clock; tests give their own time.
  virtual int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
};

}  // namespace rv
