#include "core/export/audio_render_serve.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

#include "core/speech/espeak_runner.h"

namespace rv {

namespace {

// A path longer than the system's limit is no path; the rest is the count and the tab.
constexpr std::size_t kMaxHeaderBytes = 4096 + 32;

enum class LineRead { Line, End, Broken };

// One header line without its newline. End: the input ended before any byte of it.
LineRead ReadHeaderLine(std::istream& in, std::string& line, std::string& error) {
  line.clear();
  for (;;) {
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) {
      if (line.empty()) return LineRead::End;
      error = "the input ended inside a request header";
      return LineRead::Broken;
    }
    if (c == '\n') return LineRead::Line;
    if (line.size() >= kMaxHeaderBytes) {
      error = "request header too long";
      return LineRead::Broken;
    }
    line += static_cast<char>(c);
  }
}

enum class Outcome { Written, Failed, Cancelled };

bool Cancelled(int cancelFd) {
  if (cancelFd < 0) return false;
  pollfd p{cancelFd, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

// Makes the file in a child forked on the espeak-ng thread: the child is a copy of that thread
// alone, so its own calls into espeak-ng run inline there. Its reason for a failure comes back
// through a pipe, as an error answer.
Outcome RenderInChild(const RenderVoice& voice, const std::string& text, const std::string& path,
                      int cancelFd, RenderError& error) {
  int reason[2];
  if (pipe2(reason, O_CLOEXEC) != 0) {
    error = RenderError{errno, "cannot start the render: no pipe"};
    return Outcome::Failed;
  }
  const pid_t parent = getpid();
  pid_t pid = -1;
  RunOnEspeakThread([&] {
    pid = fork();
    if (pid != 0) return;
    // A child left behind by a killed worker must not go on writing.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(1);
    close(reason[0]);
    RenderError childError;
    const bool ok = RenderSpeechFile(voice, text, path, childError);
    if (!ok) WriteAll(reason[1], RenderErrorAnswer(childError));
    _exit(ok ? 0 : 1);
  });
  close(reason[1]);
  if (pid < 0) {
    close(reason[0]);
    error = RenderError{0, "cannot start the render: fork failed"};
    return Outcome::Failed;
  }
  std::string written;
  bool cancelled = false;
  for (;;) {
    pollfd fds[2] = {{reason[0], POLLIN, 0}, {cancelFd, POLLIN, 0}};
    if (poll(fds, cancelFd >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (cancelFd >= 0 && (fds[1].revents & POLLIN) != 0) {
      cancelled = true;
      break;
    }
    char buf[512];
    const ssize_t n = read(reason[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written.append(buf, static_cast<std::size_t>(n));
  }
  close(reason[0]);
  if (cancelled) {
    kill(pid, SIGKILL);
    WaitChild(pid);
    std::remove(RenderTempPath(path).c_str());
    std::remove(path.c_str());
    return Outcome::Cancelled;
  }
  const int status = WaitChild(pid);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return Outcome::Written;
  if (WIFSIGNALED(status)) {
    std::remove(RenderTempPath(path).c_str());
    error = RenderError{0, "the render ended with signal " + std::to_string(WTERMSIG(status))};
  } else {
    std::string_view answer = written;
    if (!answer.empty() && answer.back() == '\n') answer.remove_suffix(1);
    if (!ParseRenderErrorAnswer(answer, error)) error = RenderError{0, "the render failed"};
  }
  return Outcome::Failed;
}

}  // namespace

std::string RenderRequestHeader(const std::string& path, std::size_t bytes) {
  if (path.empty() || path.find_first_of("\t\n") != std::string::npos) return std::string();
  return path + '\t' + std::to_string(bytes) + '\n';
}

bool ParseRenderRequestHeader(std::string_view line, std::string& path, std::size_t& bytes,
                              std::string& error) {
  const std::size_t tab = line.rfind('\t');
  if (tab == std::string_view::npos) {
    error = "bad request header: no byte count";
    return false;
  }
  const std::string_view count = line.substr(tab + 1);
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(count.data(), count.data() + count.size(), value);
  if (count.empty() || ec != std::errc() || end != count.data() + count.size()) {
    error = "bad request header: the byte count is not a number";
    return false;
  }
  if (value > kMaxRenderRequestBytes) {
    error = "bad request header: the text is too long";
    return false;
  }
  bytes = value;
  path.assign(line.substr(0, tab));
  return true;
}

std::string RenderOkAnswer() { return "ok\n"; }

std::string RenderErrorAnswer(const RenderError& error) {
  std::string line = "error " + std::to_string(error.sysError) + ' ';
  for (char c : error.text) line += c == '\n' || c == '\r' ? ' ' : c;
  return line + '\n';
}

bool ParseRenderErrorAnswer(std::string_view line, RenderError& error) {
  static constexpr std::string_view kError = "error ";
  if (line.substr(0, kError.size()) != kError) return false;
  line.remove_prefix(kError.size());
  int number = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), number);
  if (ec != std::errc() || end == line.data() || end == line.data() + line.size() || *end != ' ') return false;
  error.sysError = number;
  error.text.assign(end + 1, line.data() + line.size());
  return true;
}

int ServeRenders(const RenderVoice& voice, std::istream& in, int cancelFd,
                 const std::function<void(const std::string& line)>& answer) {
  std::string line, path, text, error;
  const auto fail = [&answer](std::string reason) { answer(RenderErrorAnswer(RenderError{0, std::move(reason)})); };
  // Initialised once, before any child is forked: each child starts from this state.
  std::string unavailable;
  const bool available = EspeakAvailable(&unavailable);
  // Looked up once here rather than by every child; the list leaves espeak-ng's synthesis state
  // as it was, so the files keep the bytes of single renders.
  RenderVoice resolved = voice;
  if (available) resolved.identifier = RenderVoiceIdentifier(voice.name);
  for (;;) {
    const LineRead read = ReadHeaderLine(in, line, error);
    if (read == LineRead::End || Cancelled(cancelFd)) return 0;
    std::size_t bytes = 0;
    if (read == LineRead::Broken || !ParseRenderRequestHeader(line, path, bytes, error)) {
      fail(error);
      return 1;
    }
    text.resize(bytes);
    in.read(text.data(), static_cast<std::streamsize>(bytes));
    if (static_cast<std::size_t>(in.gcount()) != bytes) {
      fail("the input ended inside a request's text");
      return 1;
    }
    // The text has been read whole, so a refused path leaves the next request readable.
    if (RenderRequestHeader(path, bytes).empty()) {
      fail("bad request header: the path is empty or holds a tab");
      continue;
    }
    if (!available) {
      fail(unavailable);
      continue;
    }
    RenderError failure;
    switch (RenderInChild(resolved, text, path, cancelFd, failure)) {
      case Outcome::Written: answer(RenderOkAnswer()); break;
      case Outcome::Failed: answer(RenderErrorAnswer(failure)); break;
      case Outcome::Cancelled: return 0;
    }
  }
}

}  // namespace rv
