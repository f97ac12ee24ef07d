/*
 * Writes and reads little-endian RIFF/WAVE files. WavAppender holds one open FILE, the data byte
 * count and the last error. Open either resumes a file whose header matches the one MakeHeader
 * builds for the rate, or writes a fresh header. Each Append writes samples at the end and then
 * rewrites both size fields through WriteSizes. ParseWav walks the chunks of a byte string,
 * ReadWavFile feeds it a whole file, and ToMono resamples the result.
 */
#include "core/speech/wav_file.h"

#include <cstring>

#include "core/base/paths.h"

namespace rv {

namespace {

// The 12-byte RIFF part, plus a 24-byte fmt chunk, plus the 8-byte head of the data chunk.
constexpr std::uint32_t kHeaderBytes = 44;

void Put16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
void Put32(unsigned char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
std::uint16_t Get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Mono 16-bit PCM. The RIFF size is 36 plus the data bytes, that is, everything after its first 8
// bytes. Byte rate and block align follow from 2 bytes per frame, so at 22050 Hz the byte rate is
// 44100.
void MakeHeader(unsigned char* h, int sampleRate, std::uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  Put32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  Put32(h + 16, 16);
  Put16(h + 20, 1);
  Put16(h + 22, 1);
  Put32(h + 24, static_cast<std::uint32_t>(sampleRate));
  Put32(h + 28, static_cast<std::uint32_t>(sampleRate) * 2);
  Put16(h + 32, 2);
  Put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  Put32(h + 40, dataBytes);
}

}  // namespace

WavAppender::~WavAppender() { Close(); }

bool WavAppender::Open(const std::string& path, int sampleRate) {
  Close();
  m_error.clear();
  // Continue a file that we wrote earlier with the same format; its data ends the file.
  std::string existing;
  bool resume = false;
  if (ReadWholeFile(path, existing) && existing.size() >= kHeaderBytes) {
    unsigned char expect[kHeaderBytes];
    MakeHeader(expect, sampleRate, 0);
    const auto* h = reinterpret_cast<const unsigned char*>(existing.data());
    // The two size fields (bytes 4-7 and 40-43) are left out of the comparison. The data size must
    // cover exactly the rest of the file, so nothing but samples follows the header.
    resume = std::memcmp(h, expect, 4) == 0 && std::memcmp(h + 8, expect + 8, 28) == 0 &&
             std::memcmp(h + 36, "data", 4) == 0 && Get32(h + 40) == existing.size() - kHeaderBytes;
    if (resume) m_dataBytes = Get32(h + 40);
  }
  m_file = std::fopen(path.c_str(), resume ? "r+b" : "w+b");
  if (!m_file) {
    m_error = "cannot open " + path + ": " + std::strerror(errno);
    return false;
  }
  if (!resume) {
    m_dataBytes = 0;
    unsigned char header[kHeaderBytes];
    MakeHeader(header, sampleRate, 0);
    if (std::fwrite(header, 1, kHeaderBytes, m_file) != kHeaderBytes) {
      m_error = "cannot write " + path;
      Close();
      return false;
    }
  }
  std::fseek(m_file, 0, SEEK_END);
  std::fflush(m_file);
  return true;
}

bool WavAppender::Append(const std::int16_t* samples, std::size_t count) {
  if (!m_file) return false;
  if (count == 0) return true;
  std::vector<unsigned char> bytes(count * 2);
  for (std::size_t i = 0; i < count; ++i) Put16(&bytes[i * 2], static_cast<std::uint16_t>(samples[i]));
  if (std::fwrite(bytes.data(), 1, bytes.size(), m_file) != bytes.size()) {
    m_error = "write failed";
    return false;
  }
  m_dataBytes += static_cast<std::uint32_t>(bytes.size());
  return WriteSizes();
}

bool WavAppender::WriteSizes() {
  // The sizes are kept current so that the file is a complete WAVE file after every write.
  unsigned char size[4];
  // Both sizes are rewritten at offsets 4 and 40. The position then goes back to the end for the
  // next Append, and the flush pushes the bytes out of the stdio buffer.
  bool ok = std::fseek(m_file, 4, SEEK_SET) == 0;
  Put32(size, 36 + m_dataBytes);
  ok = ok && std::fwrite(size, 1, 4, m_file) == 4;
  ok = ok && std::fseek(m_file, 40, SEEK_SET) == 0;
  Put32(size, m_dataBytes);
  ok = ok && std::fwrite(size, 1, 4, m_file) == 4;
  ok = ok && std::fseek(m_file, 0, SEEK_END) == 0;
  ok = ok && std::fflush(m_file) == 0;
  if (!ok) m_error = "write failed";
  return ok;
}

void WavAppender::Close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

bool ParseWav(const std::string& bytes, WavData& out, std::string& error) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) {
    error = "not a RIFF/WAVE file";
    return false;
  }
  int bits = 0;
  bool haveFormat = false;
  std::size_t pos = 12;
  // Each chunk is an 8-byte head (a 4-byte id and a 32-bit size) followed by its body. The walk
  // stops when fewer than 8 bytes remain.
  while (pos + 8 <= n) {
    const std::uint32_t size = Get32(p + pos + 4);
    const std::size_t body = pos + 8;
    const std::size_t avail = n - body;
    if (std::memcmp(p + pos, "fmt ", 4) == 0) {
      if (size < 16 || avail < 16) break;
      const std::uint16_t tag = Get16(p + body);
      out.channels = Get16(p + body + 2);
      out.sampleRate = static_cast<int>(Get32(p + body + 4));
      bits = Get16(p + body + 14);
      if (tag != 1 || (bits != 8 && bits != 16) || out.channels < 1 || out.channels > 8 ||
          out.sampleRate < 1000 || out.sampleRate > 192000) {
        error = "unsupported WAVE format";
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(p + pos, "data", 4) == 0) {
      if (!haveFormat) break;
      // A data chunk claiming more bytes than the input holds is cut to what is present.
      const std::size_t len = std::min<std::size_t>(size, avail);
      out.samples.clear();
      if (bits == 16) {
        out.samples.reserve(len / 2);
        for (std::size_t i = 0; i + 1 < len; i += 2) {
          out.samples.push_back(static_cast<std::int16_t>(Get16(p + body + i)));
        }
      } else {
        out.samples.reserve(len);
        for (std::size_t i = 0; i < len; ++i) {
          // 8-bit PCM is unsigned around 128: byte 200 becomes (200 - 128) << 8 = 18432, and byte
          // 0 becomes -32768.
          out.samples.push_back(static_cast<std::int16_t>((p[body + i] - 128) << 8));
        }
      }
      return true;
    }
    if (size > avail) break;
    // Chunk bodies are padded to an even length. For example, a 5-byte chunk at pos 12 moves pos
    // to 20 + 5 + 1 = 26.
    pos = body + size + (size & 1);
  }
  error = haveFormat ? "no data chunk" : "no format chunk";
  return false;
}

bool ReadWavFile(const std::string& path, WavData& out, std::string& error) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = "cannot read " + path;
    return false;
  }
  return ParseWav(bytes, out, error);
}

std::vector<std::int16_t> ToMono(const WavData& in, int rate) {
  std::vector<std::int16_t> out;
  if (in.channels < 1 || in.sampleRate < 1 || rate < 1) return out;
  // Trailing samples that do not fill a whole frame are dropped.
  const std::size_t frames = in.samples.size() / static_cast<std::size_t>(in.channels);
  std::vector<double> mono(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    double sum = 0;
    for (int c = 0; c < in.channels; ++c) sum += in.samples[f * in.channels + c];
    mono[f] = sum / in.channels;
  }
  if (frames == 0) return out;
  // step is the number of input frames per output sample. Going from 44100 Hz to 22050 Hz gives
  // step 2, so output sample i reads mono[2i], and frames / step samples cover the input.
  const double step = static_cast<double>(in.sampleRate) / rate;
  const auto count = static_cast<std::size_t>(static_cast<double>(frames) / step);
  out.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double at = static_cast<double>(i) * step;
    const auto i0 = static_cast<std::size_t>(at);
    // i1 is clamped so that interpolation near the end never reads past the final frame.
    const std::size_t i1 = std::min(i0 + 1, frames - 1);
    const double frac = at - static_cast<double>(i0);
    out.push_back(static_cast<std::int16_t>(mono[i0] + (mono[i1] - mono[i0]) * frac));
  }
  return out;
}

}  // namespace rv
