// read on a book with recorded narration: the clips play through the program's audio output,
// each printed as it begins to be heard, and a clip the player cannot play is spoken instead.
#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_book.h"
#include "core/base/text_convert.h"
#include "core/book/book.h"
#include "core/book/narration_player.h"
#include "core/book/narration_text.h"
#include "core/speech/audio_output.h"

namespace rv::cli {
namespace {

// The player's events, handed from its threads to the terminal's loop.
struct Event {
  // heard is true when a clip has begun to be heard; false marks the end of a playing run, with
  // why it ended and the clip index where it did.
  bool heard = false;
  NarrationEnd why = NarrationEnd::Finished;
  int index = 0;
};

// The player's threads push under lock_, and Take swaps the whole deque out under the same lock,
// so events keep their order and the lock is never held while the loop prints or speaks.
class EventQueue {
 public:
  // The callbacks capture this, so the queue must outlive the player; PlayNarration declares the
  // queue first, so the player is destroyed before it.
  NarrationEvents Events() {
    return {[this](int i) { Push({true, NarrationEnd::Finished, i}); },
            [this](NarrationEnd why, int i) { Push({false, why, i}); }};
  }
  std::deque<Event> Take() {
    std::lock_guard<std::mutex> guard(lock_);
    std::deque<Event> taken;
    taken.swap(events_);
    return taken;
  }

 private:
  void Push(const Event& e) {
    std::lock_guard<std::mutex> guard(lock_);
    events_.push_back(e);
  }
  std::mutex lock_;
  std::deque<Event> events_;
};

}  // namespace

bool PlayNarration(CBook& book, int n, int tempo, const SpeakFragment& speak,
                   const std::function<bool()>& stopRequested) {
  const BookArticle& article = *book.ArticleAt(n - 1);
  const std::vector<AudioClip>& clips = article.clips;
  std::vector<NarrationRange> ranges(clips.size());
  std::string text;
  // When the ranges cannot be worked out, the text is cleared rather than used half-built.
  if (!NarrationRanges(book, n, ranges, text)) text.clear();
  const std::u16string text16 = Utf8ToUtf16(text);

  EventQueue queue;
  CNarrationPlayer player(DefaultAudioOutput(), book.OpenFilesAgain());
  player.SetEvents(queue.Events());
  player.SetTempo(tempo);
  // A narration that cannot even start returns true, as a finished one does: only a stop gives
  // false.
  if (!player.Play(clips, 0)) return true;
  for (;;) {
    // Checked on each pass, so a stop is seen within about the 20 ms sleep below.
    if (stopRequested()) {
      player.Stop();
      return false;
    }
    for (const Event& e : queue.Take()) {
      const AudioClip& clip = clips[static_cast<size_t>(e.index)];
      const NarrationRange& range = ranges[static_cast<size_t>(e.index)];
      // Flushed at once so that whoever reads the pipe sees the line as the clip is heard.
      if (e.heard) {
        std::printf("%d\t%d\tclip %s %.3f-%.3f\n", range.start, range.end, clip.src.c_str(), clip.clipBegin,
                    clip.clipEnd);
        std::fflush(stdout);
        continue;
      }
      // Any other end means this clip could not be played: its text is spoken, then playing
      // restarts at the next clip, and after the last clip the narration is over.
      if (e.why == NarrationEnd::Finished) return true;
      const std::u16string said = NarrationSpokenText(text16, ranges, e.index, article.title);
      if (!said.empty()) speak(range.start, range.end, said);
      if (stopRequested()) return false;
      if (e.index + 1 >= static_cast<int>(clips.size())) return true;
      player.Play(clips, e.index + 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace rv::cli
