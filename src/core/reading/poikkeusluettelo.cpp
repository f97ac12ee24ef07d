/*
 * Holds a list of abbreviation entries read from a file, one per line, and tells whether a piece
 * of text ends with one of them. ExceptionList is the one shared list. LoadExceptionListAtStart
 * builds a new list and replaces the shared one only after a successful load.
 */
#include "core/reading/poikkeusluettelo.h"

#include <cstdio>

#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/settings/setting_handler.h"

namespace rv {
namespace {

bool IsTrailingSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' ||
         c == 0x00A0;
}

// Letters and digits of any script; only the boundary of an entry is decided with this.
bool IsWordChar(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) return true;
  if (c < 0xC0) return false;
  // Code units from 0xC0 up count as word characters, except 0xD7, 0xF7 and the range 0x2000 to
  // 0x206F.
  return c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c <= 0x206F);
}

}  // namespace

bool Poikkeusluettelo::LoadList(const std::string& path) {
  if (!FileExists(path)) {
    LogLine("Poikkeusluettelo ei löydy:%s", path.c_str());
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    LogLine("Poikkeusluettelon avaus ei onnistu");
    return false;
  }
  std::string content;
  char buf[4096];
  size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, got);
  std::fclose(f);
  // A UTF-8 byte-order mark at the start is removed before the lines are split.
  if (content.rfind("\xEF\xBB\xBF", 0) == 0) content.erase(0, 3);

  size_t start = 0;
  while (start < content.size()) {
    size_t nl = content.find('\n', start);
    if (nl == std::string::npos) nl = content.size();
    std::string_view line(content.data() + start, nl - start);
    // CRLF line ends lose their '\r', and empty lines add no entry.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) entries_.push_back(Utf8ToUtf16(AnsiToUtf8(line)));
    start = nl + 1;
  }
  return true;
}

bool Poikkeusluettelo::IsException(std::u16string_view text) const {
  if (entries_.empty()) return false;
  while (!text.empty() && IsTrailingSpace(text.back())) text.remove_suffix(1);
  for (const std::u16string& entry : entries_) {
    if (entry.empty() || entry.size() > text.size()) continue;
    if (text.substr(text.size() - entry.size()) != entry) continue;
    const size_t before = text.size() - entry.size();
    // An entry matches only as a whole word. Entry "ks" matches "katso ks" (space before it) but
    // not "luks" ('u' and 'k' are both word characters); an entry that begins with a non-word
    // character also matches after a letter.
    if (before == 0 || !IsWordChar(text[before - 1]) || !IsWordChar(entry.front())) return true;
  }
  return false;
}

void Poikkeusluettelo::Add(std::u16string entry) {
  if (!entry.empty()) entries_.push_back(std::move(entry));
}

Poikkeusluettelo& ExceptionList() {
  static Poikkeusluettelo list;
  return list;
}

bool LoadExceptionListAtStart() {
  ISettingHandler* s = Settings();
  // The folder comes from the settings handler when there is one, otherwise from ProgramFolder.
  const std::string folder = s ? s->GetProgramFolder() : ProgramFolder();
  // The favourites menu loads the file again at every opening: the new list replaces the old
  // one, which a file that cannot be read leaves as it was.
  Poikkeusluettelo fresh;
  if (!fresh.LoadList(folder + kExceptionListFileName)) return false;
  // A move assignment, so the shared list's old entries are replaced and not added to.
  ExceptionList() = std::move(fresh);
  return true;
}

}  // namespace rv
