#include "core/book/narration_player.h"

#include <algorithm>

#include "core/book/narration_clip.h"
#include "core/log/log.h"
#include "core/speech/audio_output.h"

namespace rv {
namespace {

// Decoded audio is kept at most this far ahead of what is heard: a tempo change or a stop
// waits no longer than this, and a long clip is never decoded whole.
constexpr double kLookAheadSeconds = 0.25;
constexpr size_t kWriteSamples = 1024;

}  // namespace

// One Play: what the worker and the audio output's events share.
struct CNarrationPlayer::Run {
  std::mutex lock;
  std::condition_variable changed;
  bool cancelled = false;
  bool done = false;
  int pending = 0;           // utterances begun and not yet played out
  std::uint64_t current = 0;  // the utterance being written
  std::uint64_t heard = 0;    // how much of it has been handed to the sound server
  int from = 0;
  NarrationEvents events;
};

CNarrationPlayer::CNarrationPlayer(AudioOutput& output, std::unique_ptr<IBookFiles> files)
    : output_(output), files_(std::move(files)) {}

CNarrationPlayer::~CNarrationPlayer() { Stop(); }

void CNarrationPlayer::SetEvents(NarrationEvents events) { events_ = std::move(events); }

void CNarrationPlayer::SetTempo(int percent) {
  tempo_ = std::clamp(percent, kNarrationTempoMin, kNarrationTempoMax);
}

bool CNarrationPlayer::IsPlaying() const {
  if (run_ == nullptr) return false;
  std::lock_guard<std::mutex> guard(run_->lock);
  return !run_->done || run_->pending > 0;
}

bool CNarrationPlayer::Play(const std::vector<AudioClip>& clips, int from) {
  // From inside the worker's own event a new worker cannot be started.
  if (worker_.joinable() && worker_.get_id() == std::this_thread::get_id()) return false;
  Stop();
  if (from < 0 || from >= static_cast<int>(clips.size())) return false;
  clips_ = clips;
  current_ = from;
  run_ = std::make_shared<Run>();
  run_->from = from;
  run_->events = events_;
  worker_ = std::thread([this, run = run_] { Worker(run); });
  return true;
}

void CNarrationPlayer::Stop() {
  if (run_ == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(run_->lock);
    run_->cancelled = true;
  }
  run_->changed.notify_all();
  // From inside an event on its own thread the worker cannot be waited for: it ends by itself
  // and the next Stop, Play or the destructor waits for it.
  if (worker_.get_id() == std::this_thread::get_id()) return;
  if (worker_.joinable()) worker_.join();
  bool pending = false;
  {
    std::lock_guard<std::mutex> guard(run_->lock);
    pending = run_->pending > 0;
  }
  // What the output still holds of the narration goes; the flush reports every utterance
  // dropped before it returns, so no event of this run comes later.
  if (pending) output_.Flush();
  run_.reset();
}

bool CNarrationPlayer::Next() {
  const int next = std::max(current_.load(), 0) + 1;
  if (next >= static_cast<int>(clips_.size())) return false;
  const std::vector<AudioClip> clips = clips_;
  return Play(clips, next);
}

bool CNarrationPlayer::Previous() {
  const int previous = current_.load() - 1;
  if (previous < 0 || previous >= static_cast<int>(clips_.size())) return false;
  const std::vector<AudioClip> clips = clips_;
  return Play(clips, previous);
}

bool CNarrationPlayer::Fetch(const std::string& src, std::shared_ptr<const std::string>& bytes, std::string& error) {
  if (src != cachedSrc_ || cachedBytes_ == nullptr) {
    cachedBytes_.reset();
    cachedSrc_.clear();
    std::string data;
    if (files_ == nullptr || !files_->ReadAtMost(src, kBookAudioFileLimit, data, error)) return false;
    cachedBytes_ = std::make_shared<const std::string>(std::move(data));
    cachedSrc_ = src;
  }
  bytes = cachedBytes_;
  return true;
}

bool CNarrationPlayer::PlayFragment(Run& run, int index, std::shared_ptr<Run> self) {
  const AudioClip& clip = clips_[static_cast<size_t>(index)];
  CClipDecoder decoder(output_.SampleRate());
  decoder.SetTempo(tempo_);
  std::shared_ptr<const std::string> bytes;
  std::string error;
  const bool fetched = Fetch(clip.src, bytes, error);
  const ClipStatus status =
      fetched ? decoder.Open(bytes, clip.src, clip.clipBegin, clip.clipEnd, error) : ClipStatus::Unreadable;
  if (status != ClipStatus::Ok) {
    if (loggedFiles_.insert(clip.src).second) {
      LogLine("NAR: %s cannot be played (%s); its fragments are spoken", clip.src.c_str(), error.c_str());
    }
    return false;
  }
  {
    std::lock_guard<std::mutex> guard(run.lock);
    ++run.pending;
  }
  const std::uint64_t id = output_.BeginUtterance([this, self, index](bool ended) {
    if (!ended) {
      // A flush reports the start of what it drops too: a stopped run highlights nothing.
      {
        std::lock_guard<std::mutex> guard(self->lock);
        if (self->cancelled) return;
      }
      current_ = index;
      if (self->events.heard) self->events.heard(index);
      return;
    }
    {
      std::lock_guard<std::mutex> guard(self->lock);
      --self->pending;
    }
    self->changed.notify_all();
  });
  {
    std::lock_guard<std::mutex> guard(run.lock);
    run.current = id;
    run.heard = 0;
  }
  const std::uint64_t ahead = static_cast<std::uint64_t>(kLookAheadSeconds * output_.SampleRate());
  std::int16_t samples[kWriteSamples];
  std::uint64_t written = 0;
  for (;;) {
    decoder.SetTempo(tempo_);
    const size_t n = decoder.Read(samples, kWriteSamples);
    if (n == 0) break;
    if (!output_.Write(id, samples, n)) {
      // Someone silenced the output (the reader's stop key): the narration stops with it.
      std::lock_guard<std::mutex> guard(run.lock);
      run.cancelled = true;
      break;
    }
    written += n;
    output_.AddMark(id, written, [self, id, written] {
      {
        std::lock_guard<std::mutex> guard(self->lock);
        if (self->current == id) self->heard = written;
      }
      self->changed.notify_all();
    });
    std::unique_lock<std::mutex> guard(run.lock);
    run.changed.wait(guard, [&] { return run.cancelled || run.heard + ahead >= written || run.pending == 0; });
    if (run.cancelled) break;
  }
  output_.EndUtterance(id);
  return true;
}

void CNarrationPlayer::Worker(std::shared_ptr<Run> run) {
  const int count = static_cast<int>(clips_.size());
  int index = run->from;
  NarrationEnd why = NarrationEnd::Finished;
  for (; index < count; ++index) {
    {
      std::lock_guard<std::mutex> guard(run->lock);
      if (run->cancelled) break;
    }
    if (!PlayFragment(*run, index, run)) {
      why = NarrationEnd::Unplayable;
      break;
    }
  }
  bool report = false;
  {
    // The end is told once everything before it has been heard.
    std::unique_lock<std::mutex> guard(run->lock);
    run->changed.wait(guard, [&] { return run->cancelled || run->pending == 0; });
    report = !run->cancelled;
    run->done = true;
  }
  if (!report) return;
  if (why == NarrationEnd::Unplayable) current_ = index;
  if (run->events.ended) run->events.ended(why, why == NarrationEnd::Unplayable ? index : count - 1);
}

}  // namespace rv
