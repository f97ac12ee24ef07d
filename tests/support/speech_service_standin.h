// Test helpers for speech services that misbehave.
//
// SpeechServiceStandIn listens on a private unix socket and points SPEECHD_ADDRESS at it while
// it lives (the previous value comes back afterwards). Kind Silent accepts connections, reads
// and never answers. Kind Mute answers every request as Speech Dispatcher would, takes texts
// to speak, and never begins speaking them. Kind BeginsOnly is Mute that reports the begin of
// each text and nothing after it. Kind Stalling answers as Mute does until it is given a text
// to speak, and from then on answers nothing. Requests() lists the request lines
// received.
//
// HangWatchdog ends the test process with a message when a test is still running after its
// time: a regression that waits for ever fails instead of hanging the run.
#pragma once

#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rv::test {

class HangWatchdog {
 public:
  explicit HangWatchdog(std::chrono::seconds limit, const char* what) {
    thread_ = std::thread([this, limit, what] {
      std::unique_lock<std::mutex> guard(lock_);
      if (!done_.wait_for(guard, limit, [this] { return finished_; })) {
        std::fprintf(stderr, "HangWatchdog: %s still waiting after %lld s\n", what,
                     static_cast<long long>(limit.count()));
        std::fflush(stderr);
        _exit(3);
      }
    });
  }
  ~HangWatchdog() {
    {
      std::lock_guard<std::mutex> guard(lock_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  HangWatchdog(const HangWatchdog&) = delete;
  HangWatchdog& operator=(const HangWatchdog&) = delete;

 private:
  std::mutex lock_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

class SpeechServiceStandIn {
 public:
  enum class Kind { Silent, Mute, BeginsOnly, Stalling };

  explicit SpeechServiceStandIn(Kind kind) : kind_(kind) {
    char pattern[] = "/tmp/ravika-sd-XXXXXX";
    folder_ = mkdtemp(pattern);
    path_ = folder_ + "/sd.sock";
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::strncpy(where.sun_path, path_.c_str(), sizeof(where.sun_path) - 1);
    bind(listener_, reinterpret_cast<sockaddr*>(&where), sizeof(where));
    listen(listener_, 8);
    if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
    if (const char* before = std::getenv("SPEECHD_ADDRESS")) previous_ = before;
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + path_).c_str(), 1);
    thread_ = std::thread([this] { Serve(); });
  }
  ~SpeechServiceStandIn() {
    if (wake_[1] >= 0) {
      const char stop = 'x';
      (void)!write(wake_[1], &stop, 1);
    }
    thread_.join();
    for (auto& [fd, client] : clients_) close(fd);
    close(listener_);
    close(wake_[0]);
    close(wake_[1]);
    unlink(path_.c_str());
    rmdir(folder_.c_str());
    if (previous_) setenv("SPEECHD_ADDRESS", previous_->c_str(), 1);
    else unsetenv("SPEECHD_ADDRESS");
  }
  SpeechServiceStandIn(const SpeechServiceStandIn&) = delete;
  SpeechServiceStandIn& operator=(const SpeechServiceStandIn&) = delete;

  std::vector<std::string> Requests() {
    std::lock_guard<std::mutex> guard(lock_);
    return requests_;
  }
  // Whether a request equal to `request` (letters compared without case) came.
  bool Received(const std::string& request) {
    for (const std::string& r : Requests()) {
      if (r.size() == request.size() &&
          std::equal(r.begin(), r.end(), request.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
          })) {
        return true;
      }
    }
    return false;
  }

 private:
  struct Client {
    std::string pending;
    bool receivingText = false;
  };

  void Serve() {
    for (;;) {
      std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const auto& [fd, client] : clients_) fds.push_back({fd, POLLIN, 0});
      if (poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents) return;
      if (fds[1].revents & POLLIN) {
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) clients_[fd] = Client{};
      }
      for (std::size_t i = 2; i < fds.size(); ++i) {
        if (!fds[i].revents) continue;
        char buffer[4096];
        const ssize_t got = read(fds[i].fd, buffer, sizeof(buffer));
        if (got <= 0) {
          close(fds[i].fd);
          clients_.erase(fds[i].fd);
          continue;
        }
        Client& client = clients_[fds[i].fd];
        client.pending.append(buffer, static_cast<std::size_t>(got));
        for (std::size_t end; (end = client.pending.find("\r\n")) != std::string::npos;) {
          const std::string line = client.pending.substr(0, end);
          client.pending.erase(0, end + 2);
          if (!Answer(fds[i].fd, client, line)) {
            close(fds[i].fd);
            clients_.erase(fds[i].fd);
            break;
          }
        }
      }
    }
  }

  // False when the client is to be let go.
  bool Answer(int fd, Client& client, const std::string& line) {
    if (client.receivingText) {
      if (line == ".") {
        client.receivingText = false;
        const std::string id = std::to_string(++messages_);
        Send(fd, "225-" + id + "\r\n225 OK MESSAGE QUEUED\r\n");
        if (kind_ == Kind::BeginsOnly) Send(fd, "701-" + id + "\r\n701-1\r\n701 BEGIN\r\n");
      }
      return true;
    }
    {
      std::lock_guard<std::mutex> guard(lock_);
      requests_.push_back(line);
    }
    if (kind_ == Kind::Silent || stalled_) return true;
    std::string upper = line;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (kind_ == Kind::Stalling && upper == "SPEAK") {
      stalled_ = true;
      return true;
    }
    if (upper == "QUIT") {
      Send(fd, "231 HAPPY HACKING\r\n");
      return false;
    }
    if (upper == "SPEAK") {
      client.receivingText = true;
      Send(fd, "230 OK RECEIVING DATA\r\n");
    } else if (upper.rfind("HISTORY GET CLIENT_ID", 0) == 0) {
      Send(fd, "245-1\r\n245 OK CLIENT ID SENT\r\n");
    } else if (upper.rfind("GET OUTPUT_MODULE", 0) == 0) {
      Send(fd, "251-espeak-ng\r\n251 OK GET RETURNED\r\n");
    } else if (upper.rfind("GET ", 0) == 0) {
      Send(fd, "251-0\r\n251 OK GET RETURNED\r\n");
    } else {
      Send(fd, "200 OK\r\n");
    }
    return true;
  }

  static void Send(int fd, const std::string& text) {
    (void)!send(fd, text.data(), text.size(), MSG_NOSIGNAL);
  }

  Kind kind_;
  std::string folder_;
  std::string path_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::optional<std::string> previous_;
  std::map<int, Client> clients_;  // the serving thread only
  int messages_ = 0;
  bool stalled_ = false;
  std::mutex lock_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

}  // namespace rv::test
