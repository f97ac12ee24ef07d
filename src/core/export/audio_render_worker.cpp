#include "core/export/audio_render_worker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "core/export/audio_render_serve.h"
#include "core/export/child_spawn.h"

namespace rv {

namespace {

// How long a worker let go may take to end before it is killed.
constexpr int kExitWaitMs = 1000;

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

bool SendAll(int fd, const char* data, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t n = send(fd, data + done, size - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string TrimmedLines(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

}  // namespace

RenderWorker::~RenderWorker() {
  Stop();
  CloseFd(m_errorFd);
}

void RenderWorker::Stop() {
  if (Alive()) {
    if (m_busy) kill(m_pid, SIGTERM);
    CloseFd(m_inFd);
    // Its answers close when it, and the child making its file, have ended.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitWaitMs);
    std::string ignored;
    while (m_answerFd >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{m_answerFd, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
      Drain(m_answerFd, ignored);
    }
  }
  Kill();
}

std::unique_ptr<RenderWorker> RenderWorker::Start(const std::vector<std::string>& argv,
                                                  std::string& error) {
  // A group of its own keeps a Ctrl+C in the terminal for the export, which then stops at a
  // file boundary.
  SpawnOptions options;
  options.mergeError = false;
  options.ownGroup = true;
  SpawnedChild spawned;
  if (!SpawnConnected(argv, options, spawned, error)) return nullptr;
  std::unique_ptr<RenderWorker> worker(new RenderWorker);
  worker->m_pid = spawned.pid;
  worker->m_inFd = spawned.inFd;
  worker->m_answerFd = spawned.outFd;
  worker->m_errorFd = spawned.errorFd;
  fcntl(worker->m_answerFd, F_SETFL, O_NONBLOCK);
  fcntl(worker->m_errorFd, F_SETFL, O_NONBLOCK);
  return worker;
}

bool RenderWorker::Send(const std::string& path, const std::string& text, std::string& error) {
  if (!Alive()) {
    error = "the render worker has ended";
    return false;
  }
  const std::string header = RenderRequestHeader(path, text.size());
  if (header.empty()) {
    error = "a path with a tab or a line break cannot be handed to a render worker";
    return false;
  }
  // Whatever it wrote before belongs to no file.
  Drain(m_errorFd, m_stderr);
  m_stderr.clear();
  // An idle worker reads the whole request before it writes anything, so this cannot wait on it.
  if (!SendAll(m_inFd, header.data(), header.size()) || !SendAll(m_inFd, text.data(), text.size())) {
    error = std::string("the render worker has ended: ") + std::strerror(errno);
    Kill();
    return false;
  }
  m_busy = true;
  return true;
}

bool RenderWorker::Drain(int& fd, std::string& into) {
  char buf[4096];
  while (fd >= 0) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
    CloseFd(fd);
  }
  return false;
}

bool RenderWorker::Collect() {
  if (!m_busy) return false;
  Drain(m_errorFd, m_stderr);
  const bool open = Drain(m_answerFd, m_answers);
  const std::size_t end = m_answers.find('\n');
  if (end != std::string::npos) {
    const std::string line = m_answers.substr(0, end);
    m_answers.erase(0, end + 1);
    RenderError error;
    if (line == "ok") {
      Finish(true, RenderError());
    } else if (ParseRenderErrorAnswer(line, error)) {
      Finish(false, std::move(error));
    } else {
      // Its answers can no longer be trusted to belong to our requests.
      Kill();
      Finish(false, RenderError{0, "unexpected answer from the render worker: " + line});
    }
    return true;
  }
  if (open) return false;
  Died();
  return true;
}

void RenderWorker::Died() {
  Kill();
  // Reaped: all it wrote is in the pipe now.
  Drain(m_errorFd, m_stderr);
  CloseFd(m_errorFd);
  const std::string reason = TrimmedLines(m_stderr);
  Finish(false, RenderError{0, reason.empty() ? "the render worker ended without an answer" : reason});
}

void RenderWorker::Finish(bool ok, RenderError error) {
  m_busy = false;
  m_succeeded = ok;
  m_error = std::move(error);
}

void RenderWorker::Kill() {
  if (m_pid > 0) {
    kill(m_pid, SIGKILL);
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
  }
  CloseFd(m_inFd);
  CloseFd(m_answerFd);
}

}  // namespace rv
