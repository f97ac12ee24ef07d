#include "core/export/audio_render_queue.h"

#include <poll.h>
#include <sched.h>

#include <cstdio>
#include <thread>

#include "core/export/audio_book.h"
#include "core/export/audio_book_progress.h"
#include "core/export/audio_failure_text.h"
#include "core/export/audio_render.h"
#include "core/export/audio_render_serve.h"
#include "core/log/log.h"

namespace rv {

namespace {

// The longest wait between two looks at the program's events, so that the progress window and
// its cancel stay alive while the workers render.
constexpr int kWaitStepMs = 50;
// Files started ahead of the one waited for, per worker.
constexpr int kAheadPerJob = 2;

void DeleteOutput(const std::string& path) {
  if (path.empty()) return;
  std::remove(path.c_str());
  std::remove(RenderTempPath(path).c_str());
}

// A render of its own reports its failure as the last line of what it wrote, in the form of a
// worker's error answer.
RenderError SingleRenderError(const std::string& output) {
  std::string_view text = output;
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::size_t start = text.rfind('\n');
  RenderError error;
  if (ParseRenderErrorAnswer(text.substr(start == std::string_view::npos ? 0 : start + 1), error)) return error;
  return RenderError{0, std::string(text)};
}
}  // namespace

int AudioBookJobCount(int setting) {
  if (setting > 0) return setting;
  // The cores this process may run on, which a container or taskset may limit.
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? static_cast<int>(cores) : 1;
}

AudioRenderQueue::AudioRenderQueue(CAudioBookBase& book, int count, int jobs)
    : m_book(book), m_count(count), m_jobs(jobs < 1 ? 1 : jobs) {}

AudioRenderQueue::~AudioRenderQueue() { DiscardAfter(-1); }

AudioRenderQueue::Slot* AudioRenderQueue::IdleSlot(std::string& error) {
  std::erase_if(m_slots, [](const Slot& s) { return s.index < 0 && !s.worker->Alive(); });
  for (Slot& s : m_slots) {
    if (s.index < 0) return &s;
  }
  if (static_cast<int>(m_slots.size()) >= m_jobs || !m_book.Writer()) return nullptr;
  std::unique_ptr<RenderWorker> worker = m_book.Writer()->StartRenderWorker(m_book.VoiceName(), error);
  if (!worker) return nullptr;
  m_slots.push_back(Slot{std::move(worker), -1});
  return &m_slots.back();
}

void AudioRenderQueue::StartFailed(Item& item, const std::string& reason, std::string cause) {
  m_book.ItemFailed(item.path, reason);
  item.state = State::StartFailed;
  item.cause = std::move(cause);
}

void AudioRenderQueue::Start(int index) {
  Item& item = m_items[index];
  std::string text;
  if (!m_book.PrepareItem(index, item.path, text)) {
    item.state = State::StartFailed;
    item.cause = m_book.Error();
    return;
  }
  std::string error;
  if (RenderRequestHeader(item.path, text.size()).empty()) {
    if (m_book.Writer()) item.single = m_book.Writer()->BeginSpeak2File(m_book.VoiceName(), item.path, text, error);
    if (!item.single) StartFailed(item, error, WorkerStartFailureText());
    return;
  }
  // A worker that ended while idle is found out only here: a fresh one takes the file.
  for (int attempt = 0; attempt < 2; ++attempt) {
    Slot* slot = IdleSlot(error);
    if (!slot) {
      StartFailed(item, error, WorkerStartFailureText());
      return;
    }
    if (slot->worker->Send(item.path, text, error)) {
      slot->index = index;
      return;
    }
  }
  StartFailed(item, error, RenderFailureText(RenderError{0, error}, item.path));
}

void AudioRenderQueue::StartUpTo(int index) {
  // A worker done before the file waited for takes one further ahead rather than idling, so
  // workers never wait in step with each other; how far ahead is bounded, so a cancel throws
  // little work away.
  while (m_next < m_count && m_next < index + kAheadPerJob * m_jobs) {
    int busy = 0;
    for (const Slot& s : m_slots) busy += s.index >= 0;
    if (busy >= m_jobs) break;
    Start(m_next++);
  }
}

void AudioRenderQueue::Collect() {
  for (auto& [index, item] : m_items) {
    if (item.state != State::Running || !item.single || !item.single->Poll()) continue;
    item.state = item.single->ExitCode() == 0 ? State::Written : State::RenderFailed;
    item.error = SingleRenderError(item.single->Output());
  }
  for (Slot& s : m_slots) {
    if (s.index < 0 || !s.worker->Collect()) continue;
    const auto found = m_items.find(s.index);
    if (found != m_items.end()) {
      found->second.state = s.worker->Succeeded() ? State::Written : State::RenderFailed;
      found->second.error = s.worker->Error();
    }
    s.index = -1;
  }
}

void AudioRenderQueue::WaitForWorkers(int timeoutMs) {
  std::vector<pollfd> fds;
  for (const Slot& s : m_slots) {
    if (s.index < 0) continue;
    for (int fd : {s.worker->AnswerFd(), s.worker->ErrorFd()}) {
      if (fd >= 0) fds.push_back(pollfd{fd, POLLIN, 0});
    }
  }
  if (!fds.empty()) poll(fds.data(), fds.size(), timeoutMs);
}

bool AudioRenderQueue::Wait(int index, IAudioBookProgress& progress, std::string& path,
                            std::string& error) {
  Collect();
  StartUpTo(index);
  const auto pending = [&] {
    const auto found = m_items.find(index);
    if (found != m_items.end()) return found->second.state == State::Running;
    // Not started yet: every worker is still busy with files before it.
    return index >= m_next && index < m_count;
  };
  while (pending()) {
    progress.ProcessMessages();
    WaitForWorkers(kWaitStepMs);
    Collect();
    StartUpTo(index);
  }
  const auto found = m_items.find(index);
  if (found == m_items.end()) {
    error = "Out of index";
    return false;
  }
  const Item item = std::move(found->second);
  m_items.erase(found);
  path = item.path;
  bool ok = item.state == State::Written;
  if (item.state == State::RenderFailed) {
    LogLine("CAB:render of %s failed: %s", item.path.c_str(), item.error.text.c_str());
    m_book.ItemFailed(item.path, item.error.text);
    error = RenderFailureText(item.error, item.path);
    DeleteOutput(item.path);
  } else if (!ok) {
    error = item.cause;
  }
  StartUpTo(index + 1);
  return ok;
}

void AudioRenderQueue::DiscardAfter(int last) {
  // Workers first, so that nothing is written after its file is deleted.
  for (Slot& s : m_slots) {
    if (s.index <= last) continue;
    s.worker->Stop();
    s.index = -1;
  }
  for (auto it = m_items.begin(); it != m_items.end();) {
    if (it->first <= last) {
      ++it;
      continue;
    }
    it->second.single.reset();
    DeleteOutput(it->second.path);
    it = m_items.erase(it);
  }
  if (m_next > last + 1) m_next = last + 1 < m_count ? last + 1 : m_count;
}

}  // namespace rv
