/*
 * Builds the SSML that the speech service speaks, and finds the words its index marks point at.
 * SpokenWords splits text into words. BuildServiceSsml hands each stretch of plain text to
 * AppendMarkedText, which escapes it and puts a numbered mark before each word, recording the
 * word's span in the whole source. With raw text, MatchTag picks out pause and speed tags between
 * those stretches.
 */
#include "core/speech/service_text.h"

#include <cmath>

#include "core/base/text_convert.h"
#include "core/speech/sapi_synte.h"

namespace rv {

namespace {

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x00A0 || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || (c >= 0x2000 && c <= 0x200B);
}

bool IsPunctuation(char16_t c) {
  if (c < 0x80) {
    return (c >= u'!' && c <= u'/') || (c >= u':' && c <= u'@') || (c >= u'[' && c <= u'`') ||
           (c >= u'{' && c <= u'~');
  }
  switch (c) {
    case 0x00AB: case 0x00BB: case 0x00BF: case 0x00A1:            // « » ¿ ¡
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015:
    case 0x2018: case 0x2019: case 0x201A: case 0x201C: case 0x201D: case 0x201E:
    case 0x2026: case 0x2039: case 0x203A:
      return true;
    default:
      return false;
  }
}

// Copies each run between special characters in one conversion; only &, <, > and " become
// entities.
void AppendEscaped(std::string& out, std::u16string_view text) {
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const char* entity = c == u'&' ? "&amp;" : c == u'<' ? "&lt;" : c == u'>' ? "&gt;" : c == u'"' ? "&quot;" : nullptr;
    if (!entity) continue;
    out += Utf16ToUtf8(text.substr(run, i - run));
    out += entity;
    run = i + 1;
  }
  out += Utf16ToUtf8(text.substr(run));
}

// Escapes `text` and puts a mark before each of its words; `offset` is the text's position in
// the source.
void AppendMarkedText(ServiceText& out, std::u16string_view text, int offset) {
  int pos = 0;
  for (const TextSpan& w : SpokenWords(text)) {
    AppendEscaped(out.ssml, text.substr(pos, w.start - pos));
    // The mark's name is its index in marks, counted over the whole ServiceText, so later
    // stretches go on numbering; e.g. "Hi, you" at offset 5 gets mark 0 before "Hi" and mark 1
    // before "you", recording {5,7} and {9,12}.
    out.ssml += "<mark name=\"" + std::to_string(out.marks.size()) + "\"/>";
    out.marks.push_back({w.start + offset, w.end + offset});
    AppendEscaped(out.ssml, text.substr(w.start, w.end - w.start));
    pos = w.end;
  }
  AppendEscaped(out.ssml, text.substr(pos));
}

// A tag \name=digits\ at `pos`: its length and value, 0 when there is none.
std::size_t MatchTag(std::u16string_view text, std::size_t pos, std::u16string_view name, int& value) {
  // Also requires room for one digit and the closing backslash, which keeps text[pos] and the '='
  // check in bounds.
  const std::size_t head = name.size() + 2;  // backslash, name, '='
  if (text.size() < pos + head + 2 || text[pos] != u'\\' || text.substr(pos + 1, name.size()) != name ||
      text[pos + 1 + name.size()] != u'=') {
    return 0;
  }
  std::size_t i = pos + head;
  long v = 0;
  const std::size_t digits = i;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - digits < 7) {
    v = v * 10 + (text[i] - u'0');
    ++i;
  }
  if (i == digits || i >= text.size() || text[i] != u'\\') return 0;
  value = static_cast<int>(v);
  return i + 1 - pos;
}

}  // namespace

std::vector<TextSpan> SpokenWords(std::u16string_view text) {
  std::vector<TextSpan> words;
  const int n = static_cast<int>(text.size());
  int i = 0;
  while (i < n) {
    while (i < n && IsSpace(text[i])) ++i;
    int start = i;
    while (i < n && !IsSpace(text[i])) ++i;
    int end = i;
    while (start < end && IsPunctuation(text[start])) ++start;
    while (end > start && IsPunctuation(text[end - 1])) --end;
    if (start < end) words.push_back({start, end});
  }
  return words;
}

// Relies on words being in ascending order, as SpokenWords gives them; a pos in the gap before a
// word gets that word.
TextSpan WordAt(const std::vector<TextSpan>& words, int pos) {
  for (const TextSpan& w : words) {
    if (w.end > pos) return w;
  }
  return {-1, -1};
}

int SpeedTagPercent(int speed) {
  // Service rate r gives 100·2^(r/100), so r = 50 gives 141.
  return static_cast<int>(std::lround(100.0 * std::pow(2.0, ServiceRateFromSpeed(speed) / 100.0)));
}

ServiceText BuildServiceSsml(std::u16string_view text, bool raw) {
  ServiceText out;
  out.ssml = "<speak>";
  int openProsody = 0;
  std::size_t plainStart = 0;
  if (raw) {
    for (std::size_t i = 0; i < text.size();) {
      int value = 0;
      std::size_t len = MatchTag(text, i, u"pau", value);
      std::string element;
      if (len) {
        element = "<break time=\"" + std::to_string(value) + "ms\"/>";
      } else if ((len = MatchTag(text, i, u"spd", value)) != 0) {
        element = "<prosody rate=\"" + std::to_string(SpeedTagPercent(value)) + "%\">";
        // Each speed tag opens a prosody element left open to the end, so later ones nest inside
        // it; the count closes them all before </speak>.
        ++openProsody;
      }
      if (!len) {
        // A backslash that starts no tag stays in the plain text.
        ++i;
        continue;
      }
      AppendMarkedText(out, text.substr(plainStart, i - plainStart), static_cast<int>(plainStart));
      out.ssml += element;
      i += len;
      plainStart = i;
    }
  }
  AppendMarkedText(out, text.substr(plainStart), static_cast<int>(plainStart));
  for (; openProsody > 0; --openProsody) out.ssml += "</prosody>";
  out.ssml += "</speak>";
  return out;
}

}  // namespace rv
