/*
 * Wraps one child process started with a PATH search. Start writes all of the input to the child's
 * standard input, closes it, and makes the output non-blocking. Poll drains the output that is
 * ready and reaps the child without blocking. Wait drains until the output ends, then reaps. Kill
 * sends SIGKILL and reaps. Each of the three sets m_ended once the child is reaped, so later calls
 * and the destructor's Kill do nothing to it.
 */
#include "core/export/audio_render_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/export/child_spawn.h"

namespace rv {

ChildProcess::~ChildProcess() {
  Kill();
  if (m_outFd >= 0) close(m_outFd);
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::string& input,
                                                  const std::string& folder, std::string& error) {
  SpawnOptions options;
  options.folder = folder;
  options.searchPath = true;
  SpawnedChild spawned;
  if (!SpawnConnected(argv, options, spawned, error)) return nullptr;
  std::unique_ptr<ChildProcess> child(new ChildProcess);
  child->m_pid = spawned.pid;
  child->m_outFd = spawned.outFd;
  // The child reads its whole input before it writes much, so this cannot wait on its output.
  for (std::size_t done = 0; done < input.size();) {
    // MSG_NOSIGNAL turns a closed input into an error here rather than a SIGPIPE; an error or a
    // zero stops feeding, and the rest is not sent.
    const ssize_t n = send(spawned.inFd, input.data() + done, input.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(spawned.inFd);
  // From here on, a drain without blocking returns as soon as no output is ready.
  fcntl(child->m_outFd, F_SETFL, O_NONBLOCK);
  return child;
}

void ChildProcess::Drain(bool block) {
  if (m_outFd < 0) return;
  char buf[4096];
  for (;;) {
    if (block) {
      pollfd p{m_outFd, POLLIN, 0};
      // poll waits without limit; only EINTR from it matters, and the read then sees data or end
      // of output.
      if (poll(&p, 1, -1) < 0 && errno == EINTR) continue;
    }
    const ssize_t n = read(m_outFd, buf, sizeof buf);
    if (n > 0) {
      m_output.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // End of output closes the descriptor, which ends Wait's loop. With nothing ready, the read
    // just returns and the descriptor stays open.
    if (n == 0) {
      close(m_outFd);
      m_outFd = -1;
    }
    return;
  }
}

bool ChildProcess::Poll() {
  if (m_ended) return true;
  Drain(false);
  int status = 0;
  const pid_t r = waitpid(m_pid, &status, WNOHANG);
  if (r == 0) return false;
  m_ended = true;
  // A child ended by a signal keeps -1. The second drain picks up output written just before the
  // child ended.
  if (r == m_pid && WIFEXITED(status)) m_exitCode = WEXITSTATUS(status);
  Drain(false);
  return true;
}

void ChildProcess::Wait() {
  if (m_ended) return;
  // Output first: a child filling the pipe would otherwise never end.
  while (m_outFd >= 0) Drain(true);
  int status = 0;
  pid_t r;
  // Retries only on EINTR; a waitpid that fails otherwise still marks the process ended, with exit
  // code -1.
  while ((r = waitpid(m_pid, &status, 0)) < 0 && errno == EINTR) {
  }
  m_ended = true;
  if (r == m_pid && WIFEXITED(status)) m_exitCode = WEXITSTATUS(status);
}

void ChildProcess::Kill() {
  if (m_ended || m_pid <= 0) return;
  kill(m_pid, SIGKILL);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_ended = true;
  // A killed child always reports -1, whatever status it ended with.
  m_exitCode = -1;
}

std::string CommandLineText(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& a : argv) {
    if (!line.empty()) line += ' ';
    // Empty arguments are quoted too: {"lame", "", "a b"} gives lame "" "a b".
    const bool quote = a.empty() || a.find_first_of(" \t") != std::string::npos;
    line += quote ? "\"" + a + "\"" : a;
  }
  return line;
}

}  // namespace rv
