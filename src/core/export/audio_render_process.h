// One child process started with an argument list (never a shell): its standard input is fed a
// text, its standard output and error are collected. Used for the render workers of an audio
// book and for the post-processing command.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace rv {

class ChildProcess {
 public:
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // A process still running is killed.
  ~ChildProcess();

  // Starts argv[0] (searched on PATH when it holds no '/') in `folder` (empty: this process's
  // folder), writes `input` to its standard input and closes it. Null with the reason in
  // `error` when it cannot be started.
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::string& input, const std::string& folder,
                                             std::string& error);

  // True once the process has ended; collects what it has written meanwhile.
  bool Poll();
  // Blocks until the process ends.
  void Wait();
  void Kill();
  // 0 for a normal exit with status 0; the exit status, or -1 for a process ended by a signal.
  int ExitCode() const { return m_exitCode; }
  // Standard output and error, interleaved as written.
  const std::string& Output() const { return m_output; }

 private:
  ChildProcess() = default;
  void Drain(bool block);

  pid_t m_pid = -1;
  int m_outFd = -1;
  bool m_ended = false;
  int m_exitCode = -1;
  std::string m_output;
};

// An argument list as one readable line: arguments with blanks in double quotes.
std::string CommandLineText(const std::vector<std::string>& argv);

}  // namespace rv
