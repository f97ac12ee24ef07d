// Keeps up to N render workers busy on a book's files, ahead of the file the export waits for,
// so that reports and post-processing still go in order while several files are made at once.
// The workers stay alive for the whole export and take one file after another.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/export/audio_render_process.h"
#include "core/export/audio_render_worker.h"

namespace rv {

class CAudioBookBase;
class IAudioBookProgress;

class AudioRenderQueue {
 public:
  AudioRenderQueue(CAudioBookBase& book, int count, int jobs);
  // Stops every render still running and deletes its file; ends every worker.
  ~AudioRenderQueue();
  AudioRenderQueue(const AudioRenderQueue&) = delete;
  AudioRenderQueue& operator=(const AudioRenderQueue&) = delete;

  // Waits for file `index` (starting it, and the next ones while workers are free), letting the
  // program handle its events meanwhile. True with `path` when the file was written; false
  // with the Finnish line that tells why in `error` (the book's error text is set too).
  bool Wait(int index, IAudioBookProgress& progress, std::string& path, std::string& error);
  // Stops the renders of every file after `last` and deletes what they have written.
  void DiscardAfter(int last);

 private:
  enum class State { Running, Written, RenderFailed, StartFailed };
  struct Item {
    std::string path;
    State state = State::Running;
    RenderError error;  // RenderFailed: the worker's reason
    std::string cause;  // StartFailed: the line that tells why
    // A file whose path no request can carry (a tab or a line break in it) gets a single render.
    std::unique_ptr<ChildProcess> single;
  };
  struct Slot {
    std::unique_ptr<RenderWorker> worker;
    int index = -1;  // the file it is busy with
  };
  // Starts the files that free workers may take, up to `index` and the ones after it.
  void StartUpTo(int index);
  void Start(int index);
  // Marks the file as not started: the book records the writer's reason, the user is told `cause`.
  void StartFailed(Item& item, const std::string& reason, std::string cause);
  // An idle worker, started when fewer than the jobs are alive; null with the reason.
  Slot* IdleSlot(std::string& error);
  // Notes the outcomes the busy workers have written, and forgets the workers that have gone.
  void Collect();
  // Waits until a busy worker writes something, or at most the time given.
  void WaitForWorkers(int timeoutMs);

  CAudioBookBase& m_book;
  int m_count;
  int m_jobs;
  int m_next = 0;  // the first file not yet started
  std::map<int, Item> m_items;  // started and not yet handed out
  std::vector<Slot> m_slots;
};

// Workers for `setting` (0 = one per processor core), at least 1.
int AudioBookJobCount(int setting);

}  // namespace rv
