/*
 * A mutex-guarded deque with a condition variable. Post appends a message under the lock and wakes
 * one waiter. Get, GetUntil and TryGet each pop from the front under that same lock, so messages
 * come out in the order they were posted. Close only sets the flag that makes later Post calls
 * fail.
 */
#include "core/speech/thread_message_queue.h"

namespace rv {

bool ThreadMessageQueue::Post(std::uint32_t message, std::intptr_t wParam, void* lParam) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_closed) return false;
    m_messages.push_back(ThreadMessage{message, wParam, lParam});
  }
  // The waiter is notified after the lock is released, so the woken thread does not block on the
  // mutex straight away.
  m_ready.notify_one();
  return true;
}

ThreadMessage ThreadMessageQueue::Get() {
  std::unique_lock<std::mutex> guard(m_lock);
  m_ready.wait(guard, [this] { return !m_messages.empty(); });
  ThreadMessage m = m_messages.front();
  m_messages.pop_front();
  return m;
}

bool ThreadMessageQueue::GetUntil(std::chrono::steady_clock::time_point deadline,
                                  ThreadMessage& message) {
  std::unique_lock<std::mutex> guard(m_lock);
  if (!m_ready.wait_until(guard, deadline, [this] { return !m_messages.empty(); })) return false;
  message = m_messages.front();
  m_messages.pop_front();
  return true;
}

bool ThreadMessageQueue::TryGet(ThreadMessage& message) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_messages.empty()) return false;
  message = m_messages.front();
  m_messages.pop_front();
  return true;
}

void ThreadMessageQueue::Close() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_closed = true;
}

}  // namespace rv
