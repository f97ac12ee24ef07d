// rv::CNarrationPlayer: plays a book's recorded narration, one fragment (clip) after another,
// through the program's audio output, at a tempo of its own that keeps the narrator's pitch.
//
//   CNarrationPlayer player(DefaultAudioOutput(), book.OpenFilesAgain());
//   player.SetEvents({.heard = [](int i) { /* post: highlight clips[i].textId */ },
//                     .ended = [](NarrationEnd why, int i) { /* post: speak fragment i, go on */ }});
//   player.SetTempo(ReadNarrationTempo());
//   player.Play(book.ArticleAt(n - 1)->clips, 0);
//
// Each fragment becomes one utterance of the audio output, so the output's "started" of it is
// the moment the fragment begins to be heard. Decoding runs on the player's own thread, a short
// way ahead of what is heard, so a tempo change is heard within a fraction of a second and a
// long clip is never decoded whole. Events come on that thread or on the audio output's: a
// window posts them to its own thread and never calls the player from inside one.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/book/book_files.h"
#include "core/book/book_model.h"

namespace rv {

class AudioOutput;

enum class NarrationEnd {
  Finished,    // the last fragment has been heard to its end
  Unplayable,  // fragment `index` cannot be played (not MP3 or WAV, missing, damaged): the
               // caller says its text with speech and plays on from index + 1
};

struct NarrationEvents {
  std::function<void(int index)> heard;                  // fragment `index` begins to be heard
  std::function<void(NarrationEnd why, int index)> ended;  // not called after Stop()
};

class CNarrationPlayer {
 public:
  // `files` are the book's own files, read on the player's thread only (see
  // CBook::OpenFilesAgain). The output must outlive the player.
  CNarrationPlayer(AudioOutput& output, std::unique_ptr<IBookFiles> files);
  ~CNarrationPlayer();
  CNarrationPlayer(const CNarrationPlayer&) = delete;
  CNarrationPlayer& operator=(const CNarrationPlayer&) = delete;

  // Set while nothing plays.
  void SetEvents(NarrationEvents events);

  // Stops what plays and plays `clips` from fragment `from` on; false when `from` is no
  // fragment of them.
  bool Play(const std::vector<AudioClip>& clips, int from);
  // Silences at once; no event comes after it returns.
  void Stop();
  // The next or the previous fragment of the clips played last, from its start; false at
  // either end (nothing changes then).
  bool Next();
  bool Previous();

  // Percent of the recording's own tempo, kept between 50 and 300; heard from the piece after
  // the one already on its way.
  void SetTempo(int percent);
  int Tempo() const { return tempo_.load(); }

  bool IsPlaying() const;
  // The fragment being heard (or about to be), -1 before the first.
  int Current() const { return current_.load(); }

 private:
  struct Run;
  void Worker(std::shared_ptr<Run> run);
  bool PlayFragment(Run& run, int index, std::shared_ptr<Run> self);
  bool Fetch(const std::string& src, std::shared_ptr<const std::string>& bytes, std::string& error);

  AudioOutput& output_;
  std::unique_ptr<IBookFiles> files_;  // the worker's alone while it runs
  NarrationEvents events_;
  std::vector<AudioClip> clips_;
  std::shared_ptr<Run> run_;
  std::thread worker_;
  std::atomic<int> tempo_{100};
  std::atomic<int> current_{-1};
  // The audio file read last: the clips of a file follow one another.
  std::string cachedSrc_;
  std::shared_ptr<const std::string> cachedBytes_;
  std::set<std::string> loggedFiles_;  // each unplayable file is logged once
};

}  // namespace rv
