// Keeps up to N render workers busy on a book's files, ahead of the file the export waits for,
// so that reports and post-processing still go in order while several files are made at once.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "core/export/audio_render_process.h"

namespace rv {

class CAudioBookBase;
class IAudioBookProgress;

class AudioRenderQueue {
 public:
  AudioRenderQueue(CAudioBookBase& book, int count, int jobs);
  // Stops every render still running and deletes its file.
  ~AudioRenderQueue();
  AudioRenderQueue(const AudioRenderQueue&) = delete;
  AudioRenderQueue& operator=(const AudioRenderQueue&) = delete;

  // Waits for file `index` (starting it, and the next ones while workers are free), letting the
  // program handle its events meanwhile. True with `path` when the file was written; false
  // with the book's error text in `error`.
  bool Wait(int index, IAudioBookProgress& progress, std::string& path, std::string& error);
  // Stops the renders of every file after `last` and deletes what they have written.
  void DiscardAfter(int last);

 private:
  struct Item {
    std::string path;
    std::unique_ptr<ChildProcess> worker;
    bool failed = false;  // could not be prepared or started
    std::string error;
  };
  void StartUpTo(int index);
  void Start(int index);

  CAudioBookBase& m_book;
  int m_count;
  int m_jobs;
  int m_next = 0;  // the first file not yet started
  std::map<int, Item> m_items;  // started and not yet handed out
};

// Workers for `setting` (0 = one per processor core), at least 1.
int AudioBookJobCount(int setting);

}  // namespace rv
