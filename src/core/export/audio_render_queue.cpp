#include "core/export/audio_render_queue.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "core/export/audio_book.h"
#include "core/export/audio_book_progress.h"
#include "core/export/audio_render.h"

namespace rv {

namespace {
void DeleteOutput(const std::string& path) {
  if (path.empty()) return;
  std::remove(path.c_str());
  std::remove(RenderTempPath(path).c_str());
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

void AudioRenderQueue::Start(int index) {
  Item& item = m_items[index];
  std::string text;
  if (!m_book.PrepareItem(index, item.path, text)) {
    item.failed = true;
    item.error = m_book.Error();
    return;
  }
  std::string error;
  if (m_book.Writer()) item.worker = m_book.Writer()->BeginSpeak2File(m_book.VoiceName(), item.path, text, error);
  if (!item.worker) {
    m_book.ItemFailed(item.path, error);
    item.failed = true;
    item.error = m_book.Error();
  }
}

void AudioRenderQueue::StartUpTo(int index) {
  while (m_next < m_count && m_next <= index) Start(m_next++);
  // Workers still free take the files that follow.
  for (;;) {
    int running = 0;
    for (auto& [i, item] : m_items) running += item.worker && !item.worker->Poll();
    if (running >= m_jobs || m_next >= m_count || m_next >= index + m_jobs) break;
    Start(m_next++);
  }
}

bool AudioRenderQueue::Wait(int index, IAudioBookProgress& progress, std::string& path,
                            std::string& error) {
  StartUpTo(index);
  auto found = m_items.find(index);
  if (found == m_items.end()) {
    error = "Out of index";
    return false;
  }
  Item& item = found->second;
  while (item.worker && !item.worker->Poll()) {
    progress.ProcessMessages();
    StartUpTo(index);
    usleep(5000);
  }
  path = item.path;
  bool ok = !item.failed;
  if (ok && item.worker->ExitCode() != 0) {
    m_book.ItemFailed(item.path, item.worker->Output());
    error = m_book.Error();
    DeleteOutput(item.path);
    ok = false;
  } else if (!ok) {
    error = item.error;
  }
  m_items.erase(found);
  StartUpTo(index + 1);
  return ok;
}

void AudioRenderQueue::DiscardAfter(int last) {
  for (auto it = m_items.begin(); it != m_items.end();) {
    if (it->first <= last) {
      ++it;
      continue;
    }
    if (it->second.worker) it->second.worker->Kill();
    DeleteOutput(it->second.path);
    it = m_items.erase(it);
  }
  if (m_next > last + 1) m_next = last + 1 < m_count ? last + 1 : m_count;
}

}  // namespace rv
