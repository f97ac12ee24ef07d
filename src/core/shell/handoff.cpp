/*
 * Frames a second start's command line for the first instance and names the local server both
 * starts meet at. EncodeHandoff and DecodeHandoff share one layout: two little-endian 32-bit
 * words, the identifier and the byte size, followed by UTF-16LE text with its terminating zero.
 * The server name combines the user id, the graphical session and an optional instance variable,
 * so starts in different sessions or test setups stay apart.
 */
#include "core/shell/handoff.h"

#include <unistd.h>

#include <cstdlib>

namespace rv {
namespace {

constexpr uint32_t kMaxDataBytes = 64 * 1024;

void PutU32(std::string& out, uint32_t v) {
  // Least significant byte first. For example, 0x01020304 is written as 04 03 02 01.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

uint32_t GetU32(std::string_view b, size_t at) {
  uint32_t v = 0;
  // No bounds check here: callers make sure `at + 4` bytes are present.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
  return v;
}

}  // namespace

std::string GraphicalSessionName() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  std::string session = env("DISPLAY");
  if (!session.empty()) {
    // ":0" and ":0.1" are screens of one display, which one window search covers.
    const size_t colon = session.rfind(':');
    // The dot is searched only after the last colon. For example, ":0.1" becomes ":0" and
    // "host:10.0" becomes "host:10", while a dot before the colon is kept.
    const size_t dot = session.find('.', colon == std::string::npos ? 0 : colon);
    if (colon != std::string::npos && dot != std::string::npos) session.resize(dot);
  } else {
    session = env("WAYLAND_DISPLAY");
    if (session.empty()) session = env("XDG_SESSION_ID");
  }
  // The name becomes part of a socket file name: nothing but plain characters.
  for (char& c : session) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
    if (!plain) c = '_';
  }
  return session;
}

std::string HandoffServerName() {
  // For example, with uid 1000 and DISPLAY ":0", the name is the class name followed by
  // "-1000-_0", because ':' is replaced by '_'.
  std::string name = std::string(kOwnClassName) + "-" + std::to_string(static_cast<unsigned long>(getuid()));
  if (const std::string session = GraphicalSessionName(); !session.empty()) name += "-" + session;
  if (const char* instance = std::getenv("RAVIKA_INSTANCE"); instance && *instance) name += std::string("-") + instance;
  return name;
}

std::string EncodeHandoff(std::u16string_view commandLine) {
  std::string out;
  // The size counts the terminator. "ab" gives a size of 6 and a 14-byte message.
  const uint32_t size = static_cast<uint32_t>((commandLine.size() + 1) * 2);
  PutU32(out, kHandoffId);
  PutU32(out, size);
  for (char16_t c : commandLine) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  out.push_back('\0');
  out.push_back('\0');
  return out;
}

HandoffDecode DecodeHandoff(std::string_view bytes, std::u16string& commandLine) {
  // The identifier is checked as soon as 4 bytes have arrived, so a foreign peer is rejected
  // before its size is read.
  if (bytes.size() >= 4 && GetU32(bytes, 0) != kHandoffId) return HandoffDecode::Bad;
  if (bytes.size() < 8) return HandoffDecode::NeedMore;
  const uint32_t size = GetU32(bytes, 4);
  // The 64 KiB cap keeps a claimed huge size from making the caller wait for that much data. A
  // size of at least 2 guarantees that `text.back()` below has a character to read.
  if (size < 2 || size % 2 != 0 || size > kMaxDataBytes) return HandoffDecode::Bad;
  // Bytes after `8 + size` are ignored.
  if (bytes.size() < 8 + static_cast<size_t>(size)) return HandoffDecode::NeedMore;
  std::u16string text;
  for (uint32_t i = 0; i < size; i += 2) {
    const auto lo = static_cast<unsigned char>(bytes[8 + i]);
    const auto hi = static_cast<unsigned char>(bytes[8 + i + 1]);
    text.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  if (text.back() != u'\0') return HandoffDecode::Bad;
  text.pop_back();
  // Only the part before the first zero is the command line, as a C string would be read.
  const size_t zero = text.find(u'\0');
  // For example, u"ab\0cd\0" decodes as u"ab".
  if (zero != std::u16string::npos) text.resize(zero);
  commandLine = std::move(text);
  return HandoffDecode::Ok;
}

}  // namespace rv
