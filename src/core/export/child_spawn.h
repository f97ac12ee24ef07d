// Starting a child process with an argument list (never a shell), connected to this process by
// descriptors: its standard input from a socket (so that writing to a child that has gone
// raises no SIGPIPE), its standard output and error to pipes. Every descriptor is close-on-exec,
// so no other child holds them open. The render workers and the post-processing command start
// this way.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace rv {

struct SpawnOptions {
  std::string folder;        // the child's working folder; empty: this process's
  bool searchPath = false;   // look argv[0] up on PATH when it holds no '/'
  bool mergeError = true;    // standard error into the output pipe, else a pipe of its own
  bool ownGroup = false;     // a process group of its own, out of reach of the terminal's Ctrl+C
};

struct SpawnedChild {
  pid_t pid = -1;
  int inFd = -1;     // write end of the child's standard input
  int outFd = -1;    // read end of its standard output (and error when merged)
  int errorFd = -1;  // read end of its standard error when not merged, else -1
};

// Starts the child with no signal blocked and SIGTERM and SIGPIPE at their defaults, whatever
// this process blocks or ignores, so that it hears the stop it is sent. False with the reason
// in `error` when it cannot be started (nothing is left open then).
bool SpawnConnected(const std::vector<std::string>& argv, const SpawnOptions& options, SpawnedChild& child,
                    std::string& error);

}  // namespace rv
