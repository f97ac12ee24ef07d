// A thread's message queue: any thread posts, the owning thread takes messages in order and
// waits when there are none. Stands in for the thread messages of a worker's message loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace rv {

struct ThreadMessage {
  std::uint32_t message = 0;
  std::intptr_t wParam = 0;
  void* lParam = nullptr;
};

class ThreadMessageQueue {
 public:
  // False once the queue has been closed: the message is not delivered.
  bool Post(std::uint32_t message, std::intptr_t wParam = 0, void* lParam = nullptr);
  // Waits for the next message.
  ThreadMessage Get();
  // Waits for the next message until `deadline`; false when none came by then.
  bool GetUntil(std::chrono::steady_clock::time_point deadline, ThreadMessage& message);
  // The next message without waiting; false when there is none.
  bool TryGet(ThreadMessage& message);
  // Later posts fail; messages already queued are still delivered.
  void Close();

 private:
  std::mutex m_lock;
  std::condition_variable m_ready;
  std::deque<ThreadMessage> m_messages;
  bool m_closed = false;
};

}  // namespace rv
