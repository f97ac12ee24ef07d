/*
 * Renders one text into a speech file. It checks that there is text and that espeak-ng is
 * available, then creates path + ".tmp" empty to learn whether the folder takes a file. Next it
 * opens a WAV or Ogg Opus writer behind SpeechFile. espeak-ng receives markup with a pitch
 * percentage and a word rate, both derived from the voice's speed and pitch on the SAPI4 or SAPI5
 * scale, and each block of samples goes straight to the writer. The temporary file is renamed onto
 * the target only when synthesis, writing and finishing succeeded with samples. Every failure
 * removes it and leaves a RenderError.
 */
#include "core/export/audio_render.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/base/format.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/export/opusenc_library.h"
#include "core/speech/espeak_runner.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/spoken_text.h"
#include "core/speech/wav_file.h"

namespace rv {

namespace {

// Lowest, normal and highest value of a scale; Step maps normal to 0 and each end to ±10.
struct Scale {
  int min, normal, max;
};
// The engines' own scales: espeak-ng's 10..30 and the speech service's.
constexpr Scale kSapi5Speed{10, 20, 30}, kSapi5Pitch{10, 20, 30};
constexpr Scale kSapi4Speed{100, 220, 300}, kSapi4Pitch{1, 90, 300};
constexpr int kPitchPercentPerStep = 4;

// Each side of normal is scaled to 10 steps separately and rounded: SAPI4 speed 260 gives
// lround(10*40/80) = 5, and 160 gives -lround(10*60/120) = -5. A value off the scale, such as
// RenderVoice's default 0 on all four scales, gives 0.
int Step(const Scale& s, int value) {
  if (value < s.min || value > s.max) return 0;
  if (value >= s.normal) {
    return static_cast<int>(std::lround(10.0 * (value - s.normal) / (s.max - s.normal)));
  }
  return -static_cast<int>(std::lround(10.0 * (s.normal - value) / (s.normal - s.min)));
}

// Any kind other than exactly "SAPI4", lower case included, uses the SAPI5 scales.
bool IsSapi4(std::string_view kind) { return kind == "SAPI4"; }

}  // namespace

std::string RenderVoiceIdentifier(const std::string& name) {
  const std::vector<EspeakVoice> voices = EspeakVoices();
  for (const EspeakVoice& v : voices) {
    // An empty name matches nothing, so it falls to the first voice with language "fi", or to "fi"
    // itself when none is listed.
    if (!name.empty() && (EqualsNoCaseUtf8(v.name, name) || v.identifier == name)) return v.identifier;
  }
  for (const EspeakVoice& v : voices) {
    if (v.language == "fi") return v.identifier;
  }
  return "fi";
}

namespace {

// Collects the synthesis into one file; Ogg Opus resamples espeak-ng's rate itself. A failed
// write keeps the system's error number, read at once, before any other call can change it.
class SpeechFile {
 public:
  virtual ~SpeechFile() = default;
  virtual bool Write(const std::int16_t* samples, std::size_t count) = 0;
  virtual bool Finish(std::string& error) = 0;
  // The first errno recorded by a failure, or 0 when none was recorded.
  int SysError() const { return m_sysError; }

 protected:
  int m_sysError = 0;
};

// Buffers samples and appends them in blocks of 2^20, so the writer rewrites its header rarely.
class WavSpeechFile : public SpeechFile {
 public:
  bool Open(const std::string& path, int rate, std::string& error) {
    if (m_wav.Open(path, rate)) return true;
    m_sysError = errno;
    error = m_wav.LastError();
    return false;
  }
  // Large writes: the writer brings its header up to date after every one.
  bool Write(const std::int16_t* samples, std::size_t count) override {
    m_buffer.insert(m_buffer.end(), samples, samples + count);
    return m_buffer.size() < kFlushSamples || Flush();
  }
  bool Finish(std::string& error) override {
    // Flushes the rest and also requires the writer to be open with no recorded error, so an
    // earlier failed append fails the file. Close runs in every case.
    const bool ok = Flush() && m_wav.IsOpen() && m_wav.LastError().empty();
    if (!ok) error = m_wav.LastError();
    m_wav.Close();
    return ok;
  }

 private:
  static constexpr std::size_t kFlushSamples = 1 << 20;
  bool Flush() {
    const bool ok = m_buffer.empty() || m_wav.Append(m_buffer.data(), m_buffer.size());
    // Keeps the first error number; the buffer is cleared even when the append failed.
    if (!ok && m_sysError == 0) m_sysError = errno;
    m_buffer.clear();
    return ok;
  }

  WavAppender m_wav;
  std::vector<std::int16_t> m_buffer;
};

// Encodes mono samples at espeak-ng's rate through the opusenc functions loaded at run time; m_ok
// stays false after the first failed write.
class OpusSpeechFile : public SpeechFile {
 public:
  ~OpusSpeechFile() override {
    // Either pointer may be null when Open stopped part way.
    if (m_enc) m_ope->encoder_destroy(m_enc);
    if (m_comments) m_ope->comments_destroy(m_comments);
  }
  bool Open(const std::string& path, int rate, std::string& error) {
    m_ope = LoadOpusenc(&error);
    if (!m_ope) return false;
    m_comments = m_ope->comments_create();
    int err = OPE_OK;
    if (m_comments) {
      m_ope->comments_add(m_comments, "ENCODER", "Ravika");
      // One channel with mapping family 0. errno is read right after the call, so the reason for
      // the failed creation is kept.
      m_enc = m_ope->encoder_create_file(path.c_str(), m_comments, rate, 1, 0, &err);
      if (!m_enc) m_sysError = errno;
    }
    if (!m_enc) {
      error = std::string("Opus: ") + m_ope->strerror(err);
      return false;
    }
    // Speech: the encoder's voice mode at a rate that keeps it clear.
    m_ope->encoder_ctl(m_enc, OPUS_SET_SIGNAL(OPUS_SIGNAL_VOICE));
    m_ope->encoder_ctl(m_enc, OPUS_SET_BITRATE(32000));
    // Half the encoder's effort: a third less time for a book, and speech at this rate sounds
    // the same.
    m_ope->encoder_ctl(m_enc, OPUS_SET_COMPLEXITY(5));
    return true;
  }
  bool Write(const std::int16_t* samples, std::size_t count) override {
    // Once m_ok is false, the short-circuit keeps the encoder from being called again.
    m_ok = m_ok && m_ope->encoder_write(m_enc, samples, static_cast<int>(count)) == OPE_OK;
    if (!m_ok && m_sysError == 0) m_sysError = errno;
    return m_ok;
  }
  bool Finish(std::string& error) override {
    // Drain runs even after a failed write; the message then carries the drain's code.
    const int rc = m_ope->encoder_drain(m_enc);
    if (m_ok && rc == OPE_OK) return true;
    if (m_sysError == 0) m_sysError = errno;
    error = std::string("Opus: ") + m_ope->strerror(rc);
    return false;
  }

 private:
  const OpusencLibrary* m_ope = nullptr;
  OggOpusComments* m_comments = nullptr;
  OggOpusEnc* m_enc = nullptr;
  bool m_ok = true;
};

// Creates the temporary file empty, so that a folder that takes no file is told apart, by the
// system's own reason, from a render that fails later.
bool CreateEmpty(const std::string& path, RenderError& error) {
  // O_TRUNC empties an existing file, and 0666 leaves the permissions to the umask.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return true;
  }
  error.sysError = errno;
  error.text = "cannot create " + path + ": " + std::strerror(error.sysError);
  return false;
}

}  // namespace

int RenderRateStep(std::string_view kind, int speed) {
  // The step feeds WordsPerMinute(20 + step), so SAPI4 speed 260, step 5, is spoken as SAPI5 speed
  // 25.
  return Step(IsSapi4(kind) ? kSapi4Speed : kSapi5Speed, speed);
}

int RenderPitchStep(std::string_view kind, int pitch) {
  return Step(IsSapi4(kind) ? kSapi4Pitch : kSapi5Pitch, pitch);
}

// Four percent per step: step -3 gives pitch="-12%", and step 0 gives "+0%".
std::string RenderSsml(std::string_view text, int pitchStep) {
  const std::u16string spoken = EscapeXml(SpokenText(Utf8ToUtf16(text)));
  return Format("<speak><prosody pitch=\"%+d%%\">", pitchStep * kPitchPercentPerStep) +
         Utf16ToUtf8(spoken) + "</prosody></speak>";
}

std::string RenderTempPath(const std::string& path) { return path + ".tmp"; }

bool RenderSpeechFile(const RenderVoice& voice, std::string_view text, const std::string& path,
                      RenderError& error) {
  error = RenderError();
  // Text of only blanks, tabs and line ends is refused before espeak-ng or any file is touched.
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) {
    error.text = "no text to speak";
    return false;
  }
  if (!EspeakAvailable(&error.text)) return false;
  const std::string temp = RenderTempPath(path);
  // The test ignores case, so "book.OPUS" is also written as Opus.
  const bool opus = EndsWithNoCase(path, ".opus");
  const int rate = EspeakSampleRate();
  // A temporary file left by a killed render would otherwise be continued.
  std::remove(temp.c_str());
  if (!CreateEmpty(temp, error)) return false;
  std::unique_ptr<SpeechFile> file;
  std::string openError;
  bool opened = false;
  if (opus) {
    auto f = std::make_unique<OpusSpeechFile>();
    opened = f->Open(temp, rate, openError);
    file = std::move(f);
  } else {
    auto f = std::make_unique<WavSpeechFile>();
    opened = f->Open(temp, rate, openError);
    file = std::move(f);
  }
  if (!opened) {
    // The writer object is destroyed before the temporary file is removed.
    error.sysError = file->SysError();
    error.text = openError;
    file.reset();
    std::remove(temp.c_str());
    return false;
  }
  // Counts every delivered sample, so a synthesis that succeeds without sound is reported as "no
  // speech".
  std::uint64_t samples = 0;
  bool written = true;
  const bool spoken = EspeakSynthesize(
      voice.identifier.empty() ? RenderVoiceIdentifier(voice.name) : voice.identifier,
      CSapi5Synte::WordsPerMinute(20 + RenderRateStep(voice.kind, voice.speed)),
      RenderSsml(text, RenderPitchStep(voice.kind, voice.pitch)), true,
      [&](const std::int16_t* s, std::size_t count) {
        samples += count;
        written = file->Write(s, count);
        return written;
      });
  std::string finishError;
  // Finish runs even after a failure so the writer is closed before the removal; SysError is read
  // after it to include a number set while finishing.
  const bool finished = file->Finish(finishError);
  const int writeError = file->SysError();
  file.reset();
  // A write failure outranks a speech failure in the text: the system's reason when there is one,
  // else the writer's own.
  if (!spoken || !written || !finished || samples == 0) {
    if (!written || !finished) {
      error.sysError = writeError;
      error.text = "cannot write " + temp;
      if (writeError != 0) error.text += std::string(": ") + std::strerror(writeError);
      else if (!finishError.empty()) error.text += ": " + finishError;
    } else {
      error.text = !spoken ? "espeak-ng refused the text" : "no speech";
    }
    std::remove(temp.c_str());
    return false;
  }
  // Only this rename makes the file appear, so no partial file is ever seen under `path`.
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error.sysError = errno;
    error.text = "cannot write " + path + ": " + std::strerror(error.sysError);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace rv
