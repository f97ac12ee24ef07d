// A time limit on the requests to the speech service. libspeechd waits for the service's answer
// without limit; a request watched here that is still unanswered after the limit has its
// connection cut, which ends libspeechd's wait with a failure. A cut connection stays cut, so
// every later request on it fails at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace rv {

class ServiceWatch {
 public:
  // `socket`: the connection's socket, which must stay open while the watch lives.
  ServiceWatch(int socket, int limitMs);
  ~ServiceWatch();
  ServiceWatch(const ServiceWatch&) = delete;
  ServiceWatch& operator=(const ServiceWatch&) = delete;

  // Watches the requests made during its life; nested ones share the outer one's limit.
  class Request {
   public:
    explicit Request(ServiceWatch* watch) : watch_(watch) {
      if (watch_) watch_->Begin();
    }
    ~Request() {
      if (watch_) watch_->End();
    }
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

   private:
    ServiceWatch* watch_;
  };

  // Whether the connection has been cut.
  bool Cut() const;

 private:
  void Begin();
  void End();
  void Run();

  const int m_socket;
  const std::chrono::milliseconds m_limit;
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  int m_depth = 0;
  std::optional<std::chrono::steady_clock::time_point> m_deadline;
  bool m_cut = false;
  bool m_quit = false;
  std::thread m_thread;
};

}  // namespace rv
