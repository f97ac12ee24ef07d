/*
 * Decodes a span of an in-memory WAV or MP3 file into mono 16-bit samples at the output's rate and
 * a chosen tempo. Open picks a Source by magic bytes or name, places it at the clip's first sample
 * and creates a sonic stream whose rate maps the file's rate to the output's and whose speed is
 * the tempo. Read pulls sonic's output and, whenever it is empty, Fill feeds sonic the next piece
 * of source samples, flushing it once the source is exhausted.
 */
#include "core/book/narration_clip.h"

#include <mpg123.h>
#include <sonic.h>
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "core/base/text_case.h"
#include "core/speech/wav_file.h"

namespace rv {

// Rounds to the nearest step first, then moves and clamps: tempo 104 with steps 1 gives
// (104+5)/10*10 = 100, then 110; 295 with steps 2 gives 300, then 320, clamped to 300.
int StepNarrationTempo(int tempo, int steps) {
  const int onGrid = (tempo + kNarrationTempoStep / 2) / kNarrationTempoStep * kNarrationTempoStep;
  return std::clamp(onGrid + steps * kNarrationTempoStep, kNarrationTempoMin, kNarrationTempoMax);
}

class CClipDecoder::Source {
 public:
  virtual ~Source() = default;
  virtual int Rate() const = 0;
  // Up to `max` samples; 0 at the clip's end.
  virtual size_t Read(std::int16_t* out, size_t max) = 0;
};

namespace {

// Samples left between `begin` and `end` seconds, -1 for "to the end of the file".
long long ClipLength(double begin, double end, int rate) {
  // Each end is rounded to a sample on its own, then subtracted: begin 1.5 and end 2.0 at 44100 Hz
  // give 88200 - 66150 = 22050 samples; an end before begin gives 0.
  if (end < 0) return -1;
  return std::max(0LL, std::llround(end * rate) - std::llround(begin * rate));
}

class WavSource : public CClipDecoder::Source {
 public:
  bool Open(const std::string& bytes, double begin, double end, std::string& error) {
    if (!ParseWav(bytes, wav_, error)) return false;
    const size_t frames = wav_.samples.size() / static_cast<size_t>(wav_.channels);
    const long long first = std::llround(begin * wav_.sampleRate);
    if (first < 0 || static_cast<size_t>(first) > frames) {
      error = "the clip begins after the end of the file";
      return false;
    }
    pos_ = static_cast<size_t>(first);
    const long long length = ClipLength(begin, end, wav_.sampleRate);
    // The end is capped at the file's last frame, so a clipEnd past the recording just reads to
    // the end.
    end_ = length < 0 ? frames : std::min(frames, pos_ + static_cast<size_t>(length));
    return true;
  }
  int Rate() const override { return wav_.sampleRate; }
  size_t Read(std::int16_t* out, size_t max) override {
    const size_t n = std::min(max, end_ - pos_);
    const size_t channels = static_cast<size_t>(wav_.channels);
    for (size_t i = 0; i < n; ++i, ++pos_) {
      int sum = 0;
      for (size_t c = 0; c < channels; ++c) sum += wav_.samples[pos_ * channels + c];
      // Channels are averaged into mono with integer division: stereo 100 and -51 give 49 / 2 =
      // 24, truncated toward zero.
      out[i] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
    }
    return n;
  }

 private:
  WavData wav_;
  size_t pos_ = 0;
  size_t end_ = 0;
};

// libmpg123 reads the file from memory through these.
struct MemoryFile {
  std::shared_ptr<const std::string> bytes;
  off_t pos = 0;
};

ssize_t ReadMemory(void* handle, void* buffer, size_t count) {
  auto* f = static_cast<MemoryFile*>(handle);
  const size_t left = f->bytes->size() - static_cast<size_t>(f->pos);
  const size_t n = std::min(count, left);
  std::memcpy(buffer, f->bytes->data() + f->pos, n);
  f->pos += static_cast<off_t>(n);
  return static_cast<ssize_t>(n);
}

off_t SeekMemory(void* handle, off_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(handle);
  const off_t size = static_cast<off_t>(f->bytes->size());
  // Any whence other than SEEK_SET or SEEK_CUR counts from the end; a target outside 0..size fails
  // with -1 and leaves pos unchanged.
  const off_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : size;
  const off_t to = base + offset;
  if (to < 0 || to > size) return -1;
  f->pos = to;
  return to;
}

class Mp3Source : public CClipDecoder::Source {
 public:
  ~Mp3Source() override {
    if (mh_ != nullptr) {
      mpg123_close(mh_);
      mpg123_delete(mh_);
    }
  }
  bool Open(std::shared_ptr<const std::string> bytes, double begin, double end, std::string& error) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    file_.bytes = std::move(bytes);
    int code = MPG123_OK;
    mh_ = mpg123_new(nullptr, &code);
    if (mh_ == nullptr) {
      error = mpg123_plain_strerror(code);
      return false;
    }
    mpg123_param(mh_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Mono 16-bit at the file's own rate: libmpg123 mixes the channels.
    mpg123_format_none(mh_);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    // Every rate the library offers is allowed, but only as signed 16-bit mono, so getformat below
    // reports the file's own rate.
    for (size_t i = 0; i < count; ++i) mpg123_format(mh_, rates[i], MPG123_MONO, MPG123_ENC_SIGNED_16);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // The reader callbacks are installed before open_handle, which hands &file_ to them as the
    // handle; file_ lives in this object, so the handle stays valid until the destructor closes
    // it.
    if (mpg123_replace_reader_handle(mh_, ReadMemory, SeekMemory, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh_, &file_) != MPG123_OK ||
        mpg123_getformat(mh_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0) {
      error = mpg123_strerror(mh_);
      return false;
    }
    rate_ = static_cast<int>(rate);
    const off_t first = static_cast<off_t>(std::llround(begin * rate_));
    // Seeks by sample at the file's rate: begin 2.5 s at 44100 Hz seeks to sample 110250; a begin
    // of 0 needs no seek.
    if (first > 0 && mpg123_seek(mh_, first, SEEK_SET) < 0) {
      error = mpg123_strerror(mh_);
      return false;
    }
    left_ = ClipLength(begin, end, rate_);
    return true;
  }
  int Rate() const override { return rate_; }
  size_t Read(std::int16_t* out, size_t max) override {
    // A left_ of -1 means no end was given, so only the library's end of stream stops the reads.
    if (left_ >= 0) max = std::min(max, static_cast<size_t>(left_));
    size_t got = 0;
    while (got < max) {
      size_t done = 0;
      const int code = mpg123_read(mh_, reinterpret_cast<unsigned char*>(out + got),
                                   (max - got) * sizeof(std::int16_t), &done);
      got += done / sizeof(std::int16_t);
      if (code == MPG123_NEW_FORMAT) continue;
      if (code != MPG123_OK || done == 0) break;
    }
    if (left_ >= 0) left_ -= static_cast<long long>(got);
    return got;
  }

 private:
  MemoryFile file_;
  mpg123_handle* mh_ = nullptr;
  int rate_ = 0;
  long long left_ = -1;
};

bool StartsWith(const std::string& bytes, const char* magic, size_t at = 0) {
  const size_t n = std::strlen(magic);
  return bytes.size() >= at + n && bytes.compare(at, n, magic) == 0;
}

bool LooksLikeMpeg(const std::string& bytes, const std::string& name) {
  if (StartsWith(bytes, "ID3")) return true;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      (static_cast<unsigned char>(bytes[1]) & 0xE0) == 0xE0) {
    return true;
  }
  // Without a tag or a frame at its start, the name decides: other formats have magic of their own.
  return !StartsWith(bytes, "OggS") && !StartsWith(bytes, "fLaC") && !StartsWith(bytes, "ftyp", 4) &&
         (EndsWithNoCase(name, ".mp3") || EndsWithNoCase(name, ".mp2") || EndsWithNoCase(name, ".mpga"));
}

constexpr size_t kPieceSamples = 2048;

}  // namespace

CClipDecoder::CClipDecoder(int outputRate) : outputRate_(outputRate) {}

CClipDecoder::~CClipDecoder() {
  if (sonic_ != nullptr) sonicDestroyStream(sonic_);
}

ClipStatus CClipDecoder::Open(std::shared_ptr<const std::string> bytes, const std::string& name, double begin,
                              double end, std::string& error) {
  // Earlier state goes first, so a failed Open leaves no source and no stream, and Read then
  // returns 0.
  source_.reset();
  if (sonic_ != nullptr) sonicDestroyStream(sonic_);
  sonic_ = nullptr;
  flushed_ = false;
  // No recording is longer than this; times beyond it would overflow a count of samples.
  constexpr double kLongestSeconds = 1e7;
  // An end beyond this limit is read as "to the end"; a begin beyond it, below 0 or not a number
  // fails, as does an end before begin, such as begin 5 and end 3.
  if (end > kLongestSeconds) end = -1;
  if (bytes == nullptr || !(begin >= 0 && begin <= kLongestSeconds) || (end >= 0 && end < begin)) {
    error = name + ": no such clip";
    return ClipStatus::Unreadable;
  }
  if (StartsWith(*bytes, "RIFF") && StartsWith(*bytes, "WAVE", 8)) {
    auto wav = std::make_unique<WavSource>();
    if (!wav->Open(*bytes, begin, end, error)) {
      error = name + ": " + error;
      // A WAV error mentioning "unsupported" is reported as Unsupported, any other as Unreadable.
      return error.find("unsupported") != std::string::npos ? ClipStatus::Unsupported : ClipStatus::Unreadable;
    }
    source_ = std::move(wav);
  } else if (LooksLikeMpeg(*bytes, name)) {
    auto mp3 = std::make_unique<Mp3Source>();
    if (!mp3->Open(std::move(bytes), begin, end, error)) {
      error = name + ": " + error;
      return ClipStatus::Unreadable;
    }
    source_ = std::move(mp3);
  } else {
    error = name + ": not MP3 or WAV audio";
    return ClipStatus::Unsupported;
  }
  // Sonic's rate brings the file's rate to the output's (played at the output's rate, the pitch
  // stays); its speed is the tempo.
  sonic_ = sonicCreateStream(source_->Rate(), 1);
  if (sonic_ == nullptr) {
    error = name + ": out of memory";
    source_.reset();
    return ClipStatus::Unreadable;
  }
  sonicSetRate(sonic_, static_cast<float>(source_->Rate()) / static_cast<float>(outputRate_));
  // A tempo set before Open applies from the start: 150 percent gives speed 1.5.
  sonicSetSpeed(sonic_, static_cast<float>(tempo_) / 100.0f);
  return ClipStatus::Ok;
}

void CClipDecoder::SetTempo(int percent) {
  tempo_ = std::clamp(percent, kNarrationTempoMin, kNarrationTempoMax);
  if (sonic_ != nullptr) sonicSetSpeed(sonic_, static_cast<float>(tempo_) / 100.0f);
}

size_t CClipDecoder::Fill() {
  piece_.resize(kPieceSamples);
  const size_t got = source_->Read(piece_.data(), piece_.size());
  if (got > 0) {
    sonicWriteShortToStream(sonic_, piece_.data(), static_cast<int>(got));
  } else if (!flushed_) {
    flushed_ = true;
    sonicFlushStream(sonic_);
  }
  return got;
}

size_t CClipDecoder::Read(std::int16_t* out, size_t max) {
  if (sonic_ == nullptr || max == 0) return 0;
  for (;;) {
    // Requests are capped at 1 << 20 samples so the count fits sonic's int.
    const int n = sonicReadShortFromStream(sonic_, out, static_cast<int>(std::min<size_t>(max, 1 << 20)));
    if (n > 0) return static_cast<size_t>(n);
    // Once flushed, an empty sonic means the clip is over; before that, each Fill adds a piece and
    // the loop reads again.
    if (flushed_) return 0;
    Fill();
  }
}

ClipStatus DecodeClip(const std::string& bytes, const std::string& name, double begin, double end, int tempo,
                      int outputRate, std::vector<std::int16_t>& out, std::string& error) {
  CClipDecoder decoder(outputRate);
  decoder.SetTempo(tempo);
  const ClipStatus status = decoder.Open(std::make_shared<const std::string>(bytes), name, begin, end, error);
  if (status != ClipStatus::Ok) return status;
  // out is cleared only after a successful Open, so a failure leaves it as it was.
  out.clear();
  std::int16_t buffer[4096];
  while (const size_t n = decoder.Read(buffer, sizeof buffer / sizeof buffer[0])) {
    out.insert(out.end(), buffer, buffer + n);
  }
  return ClipStatus::Ok;
}

}  // namespace rv
