/*
 * Cuts the speech service's socket from a background thread when a watched request runs past its
 * limit. Request objects call Begin and End. Only the outermost Begin sets a deadline, and Run
 * waits on it under m_lock until End or the destructor changes it.
 */
#include "core/speech/service_watch.h"

#include <sys/socket.h>

#include "core/log/log.h"

namespace rv {

ServiceWatch::ServiceWatch(int socket, int limitMs)
    : m_socket(socket), m_limit(limitMs), m_thread([this] { Run(); }) {}

ServiceWatch::~ServiceWatch() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_quit = true;
  }
  m_changed.notify_all();
  m_thread.join();
}

bool ServiceWatch::Cut() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_cut;
}

void ServiceWatch::Begin() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_depth++ > 0) return;
    m_deadline = std::chrono::steady_clock::now() + m_limit;
  }
  m_changed.notify_all();
}

void ServiceWatch::End() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (--m_depth > 0) return;
    m_deadline.reset();
  }
  m_changed.notify_all();
}

void ServiceWatch::Run() {
  std::unique_lock<std::mutex> guard(m_lock);
  while (!m_quit) {
    if (!m_deadline) {
      m_changed.wait(guard);
      continue;
    }
    const auto deadline = *m_deadline;
    const bool answered = m_changed.wait_until(guard, deadline, [this, deadline] {
      return m_quit || m_deadline != deadline;
    });
    // True when the deadline was cleared or replaced, or on quit; only a plain timeout cuts.
    if (answered) continue;
    // Under the lock: the owner closes the socket only after this object is gone.
    shutdown(m_socket, SHUT_RDWR);
    m_cut = true;
    m_deadline.reset();
    LogLine("CSapiSynte: the speech service did not answer in %lld ms; connection cut",
            static_cast<long long>(m_limit.count()));
  }
}

}  // namespace rv
