/*
 * Finds a section's narration clips and where their text lies, then drives a CNarrationPlayer for
 * the reading view. ReadSectionNarration takes the article-wide ranges from NarrationRanges, keeps
 * only the clips whose text begins in the section, and makes their ranges relative to the
 * section's text. Load fills narration_ and creates the player on first use, with callbacks that
 * only push Events into a mutex-guarded deque. Tick empties that deque on the view's thread: it
 * highlights heard fragments, ends at Finished, and for any other end says the fragment with
 * speech and sets resumeAt_ so a later Tick plays the next clip. Start, Step and Stop all go
 * through Stop, which drops queued events.
 */
#include "core/book/narration_reading.h"

#include <algorithm>

#include "core/base/text_convert.h"
#include "core/book/book_sections.h"
#include "core/book/narration_clip.h"
#include "core/book/narration_settings.h"

namespace rv {

bool ReadSectionNarration(CSectionedBook& book, int index, SectionNarration& out) {
  const BookSection* section = book.SectionAt(index);
  // section->article is 1-based, so the article is looked up at article - 1; a missing section or
  // article means no narration.
  const BookArticle* article = section ? book.Book().ArticleAt(section->article - 1) : nullptr;
  if (article == nullptr || article->clips.empty()) return false;
  std::vector<NarrationRange> ranges;
  std::string text;
  int start = 0;
  int end = -1;
  // NarrationRanges gives one range per clip of the same article in clip order, which lets the
  // loop below index ranges[i] alongside article->clips[i].
  if (!NarrationRanges(book.Book(), section->article, ranges, text) || !book.Bounds(index, start, end)) return false;
  const std::u16string whole = Utf8ToUtf16(text);
  const int length = static_cast<int>(whole.size());
  // Bounds are UTF-16 offsets, and an end of -1 means the section runs to the text's end; with
  // length 500, start 600 and end -1 the result is start 500 and end 500.
  start = std::clamp(start, 0, length);
  end = end < 0 ? length : std::clamp(end, start, length);
  SectionNarration found;
  for (size_t i = 0; i < article->clips.size(); ++i) {
    NarrationRange r = ranges[i];
    if (r.start < 0) {
      // Audio without text belongs to the article's first section.
      if (start != 0) continue;
    } else if (r.start < start || r.start >= end) {
      // A clip is kept by where its text begins, so a range that runs past the section's end is
      // cut there rather than dropped.
      continue;
    } else {
      r.start -= start;
      // With start 100, end 250 and a clip at [240, 300), the kept range is [140, 150).
      r.end = std::min(r.end, end) - start;
    }
    found.clips.push_back(article->clips[i]);
    found.ranges.push_back(r);
  }
  if (found.clips.empty()) return false;
  found.text = whole.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  found.title = section->title;
  out = std::move(found);
  return true;
}

CNarrationReading::CNarrationReading(AudioOutput& output, INarrationReadingHost& host)
    : output_(output), host_(host) {}

CNarrationReading::~CNarrationReading() { Stop(); }

bool CNarrationReading::Load(CSectionedBook& book, int index) {
  Stop();
  narration_ = SectionNarration();
  // narration_ is reset both before and after the read, so a failed load leaves HasNarration()
  // false.
  if (!NarrationWanted() || !ReadSectionNarration(book, index, narration_)) {
    narration_ = SectionNarration();
    return false;
  }
  if (!player_) {
    // The player is created on the first successful load only and is reused for later sections.
    player_ = std::make_unique<CNarrationPlayer>(output_, book.Book().OpenFilesAgain());
    // The queue outlives a player's late thread: the lambdas hold it, not this object.
    auto lock = lock_;
    auto events = events_;
    auto push = [lock, events](const Event& e) {
      std::lock_guard<std::mutex> guard(*lock);
      events->push_back(e);
    };
    // The first callback reports a clip being heard, with Finished as a placeholder reason; the
    // second reports an end and its reason.
    player_->SetEvents({[push](int i) { push({true, NarrationEnd::Finished, i}); },
                        [push](NarrationEnd why, int i) { push({false, why, i}); }});
  }
  player_->SetTempo(ReadNarrationTempo());
  return true;
}

bool CNarrationReading::Start(int offset) {
  if (!HasNarration()) return false;
  Stop();
  const int from = NarrationFragmentAt(narration_.ranges, offset);
  active_ = player_->Play(narration_.clips, from);
  return active_;
}

void CNarrationReading::Stop() {
  if (player_) player_->Stop();
  active_ = false;
  resumeAt_ = -1;
  // Events queued before this point are discarded under the lock, so nothing from the stopped
  // playback reaches the host.
  std::lock_guard<std::mutex> guard(*lock_);
  events_->clear();
}

bool CNarrationReading::Step(int delta) {
  if (!HasNarration()) return false;
  if (!active_ || resumeAt_ >= 0) {
    // Waiting for speech (or stopped): the step is taken from the fragment last shown.
    const int current = resumeAt_ >= 0 ? resumeAt_ - 1 : player_->Current();
    // A current of -1 (nothing heard yet) counts as fragment 0, so a step of +1 goes to fragment
    // 1.
    const int target = (current < 0 ? 0 : current) + delta;
    if (target < 0 || target >= static_cast<int>(narration_.clips.size())) return false;
    Stop();
    active_ = player_->Play(narration_.clips, target);
    return active_;
  }
  // While audio is playing, the player moves on by itself.
  return delta > 0 ? player_->Next() : player_->Previous();
}

int CNarrationReading::ChangeTempo(int direction) {
  const int tempo = StepNarrationTempo(Tempo(), direction > 0 ? 1 : -1);
  SaveNarrationTempo(tempo);
  if (player_) player_->SetTempo(tempo);
  return tempo;
}

int CNarrationReading::Tempo() const { return player_ ? player_->Tempo() : ReadNarrationTempo(); }

void CNarrationReading::Show(int index) {
  // Callers pass an index already checked against the clip count.
  const NarrationRange& r = narration_.ranges[static_cast<size_t>(index)];
  host_.ShowNarratedRange(r.start, r.end);
}

void CNarrationReading::Tick() {
  if (!active_) return;
  if (resumeAt_ >= 0) {
    if (host_.IsSpeechBusy()) return;
    const int at = resumeAt_;
    resumeAt_ = -1;
    // A resumeAt_ one past the last clip means the unplayable fragment was the section's last.
    if (at >= static_cast<int>(narration_.clips.size())) {
      active_ = false;
      host_.NarrationFinished();
      return;
    }
    active_ = player_->Play(narration_.clips, at);
    return;
  }
  std::deque<Event> taken;
  {
    std::lock_guard<std::mutex> guard(*lock_);
    taken.swap(*events_);
  }
  const int count = static_cast<int>(narration_.clips.size());
  for (const Event& e : taken) {
    // Indices outside the loaded clips are ignored.
    if (e.index < 0 || e.index >= count) continue;
    if (e.heard) {
      Show(e.index);
      continue;
    }
    if (e.why == NarrationEnd::Finished) {
      active_ = false;
      host_.NarrationFinished();
      return;
    }
    // The fragment is said instead; the next one plays once speech is quiet.
    Show(e.index);
    const std::u16string said = NarrationSpokenText(narration_.text, narration_.ranges, e.index, narration_.title);
    if (!said.empty()) host_.SayWithSpeech(said);
    // Returning here discards the rest of the batch along with the local `taken`.
    resumeAt_ = e.index + 1;
    return;
  }
}

}  // namespace rv
