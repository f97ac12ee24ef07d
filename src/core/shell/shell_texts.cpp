/*
 * Builds the small user-facing strings of the shell and makes its file-name checks. The file-open
 * filters go through a round trip: JoinFilterStrings joins them into one bar-separated text, and
 * ParseFilterList reads that text back as description and pattern pairs. ClockAnnouncer keeps the
 * time of its last call, so a quick second press speaks the date instead of the time.
 * LooksLikeUtf8 guesses a plain document's encoding from its bytes.
 */
#include "core/shell/shell_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/base/format.h"
#include "core/base/text_case.h"

namespace rv {

std::string SpokenBoxText(const std::string& message, BoxButtons buttons, const std::string& otherHint) {
  switch (buttons) {
    case BoxButtons::OkCancel: return message + " Enter hyväksyy, esc peruu.";
    case BoxButtons::YesNoCancel: return message + " Valitse kyllä, ei tai peru.";
    case BoxButtons::YesNo: return message + " Valitse kyllä tai ei.";
    // Ok and RetryCancel have no hint of their own and take `otherHint`.
    default: return message + otherHint;
  }
}

std::string AboutVersionText(int day, int month, int year) {
  return std::string(kProgramVersion) + Format(", käännetty %d.%d.%d", day, month, year);
}

void BuildDate(int& day, int& month, int& year) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const char* date = __DATE__;  // "Mmm dd yyyy"
  month = 1;
  for (int i = 0; i < 12; ++i) {
    // Month defaults to 1 when no name matches.
    if (std::strncmp(date, kMonths[i], 3) == 0) month = i + 1;
  }
  // __DATE__ pads a one-digit day with a space, which atoi skips.
  day = std::atoi(date + 4);
  year = std::atoi(date + 7);
}

std::string OpenWindowCountsText(int publications, int articles, int documents) {
  return Format("Avoimia julkaisuja: %d\r\nAvoimia artikkeleja: %d\r\nAvoimia asiakirjoja: %d\r\n",
                publications, articles, documents);
}

std::string JoinFilterStrings(const std::vector<std::string>& strings) {
  std::string out;
  for (size_t i = 0; i < strings.size(); ++i) {
    if (i) out += "|";
    out += strings[i];
  }
  // For example, {"A|*.a", "B|*.b"} joins to "A|*.a|B|*.b||".
  return out + "||";
}

std::vector<FileFilter> ParseFilterList(const std::string& joined) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = joined.find('|', start);
    if (bar == std::string::npos) {
      parts.push_back(joined.substr(start));
      break;
    }
    parts.push_back(joined.substr(start, bar - start));
    start = bar + 1;
  }
  std::vector<FileFilter> out;
  // Every bar splits, so each string contributes its description and its pattern as two parts. The
  // two empty parts from the trailing "||" end the list, and an unpaired last part is dropped.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].empty() && parts[i + 1].empty()) break;
    out.push_back({parts[i], parts[i + 1]});
  }
  return out;
}

bool IsPublicationFileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  // The dot must follow the last slash, so "dir.v/file" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string ext = ToLowerUtf8(path.substr(dot + 1));
  // This is a substring test: "RVF", "val" and also "rvf2" all count.
  return ext.find("rvf") != std::string::npos || ext.find("val") != std::string::npos;
}

bool IsPlainDocumentFileName(const std::string& path) {
  return EndsWithNoCase(path, ".txt") || EndsWithNoCase(path, ".rtf");
}

std::string ClockAnnouncer::Next(const std::tm& now, int64_t nowMs) {
  // `last_` is updated on every call, so a third quick press speaks the date again. The very low
  // start value makes the first press speak the time.
  const bool second = nowMs - last_ < 1000;
  last_ = nowMs;
  if (second) return Format("%d.%02d.%d", now.tm_mday, now.tm_mon + 1, now.tm_year + 1900);
  return Format("%02d:%02d", now.tm_hour, now.tm_min);
}

bool LooksLikeUtf8(const std::string& bytes) {
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
      static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF) {
    return true;
  }
  // Scanning stops at the first zero byte, or at the end when there is none.
  const size_t end = std::min(bytes.size(), bytes.find('\0'));
  bool multi = false;
  for (size_t i = 0; i < end;) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    int follow = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      follow = 1;
    } else if ((c & 0xF0) == 0xE0) {
      follow = 2;
    } else if ((c & 0xF8) == 0xF0) {
      follow = 3;
    } else {
      ++i;  // a stray continuation or invalid byte is not a lead byte
      continue;
    }
    // A lead byte whose continuation bytes would reach past `end` makes the whole text fail.
    if (i + follow >= end) return false;
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
    }
    multi = true;
    i += follow + 1;
  }
  // Pure ASCII returns false, because no multi-byte sequence was seen.
  return multi;
}

}  // namespace rv
