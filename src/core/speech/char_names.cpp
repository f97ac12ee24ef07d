/*
 * Turns the names file into a table of search strings, speech replacements and spelled names, and
 * uses it to replace symbols in speech text and to spell characters. ParseCharNames splits the
 * bytes into lines and decodes each line's three fields. SetEntries sorts the entries and builds a
 * first-character index. Find uses that index to get the longest match at a position, and CharName
 * and SubstituteNames are built on Find. The process-wide table, its file path, its error sink and
 * its file watch are shared state, and the free functions reach the table under g_tableLock
 * through GetNameTable, which reloads the file when the watch finds it due.
 */
#include "core/speech/char_names.h"

#include <algorithm>
#include <mutex>

#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/base/file_watch.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/settings/setting_handler.h"
#include "core/speech/sapi5_synte.h"
#include "core/speech/speech_functions.h"
#include "core/settings/ravika_reg.h"

namespace rv {

namespace {

constexpr const char* kNamesFileName = "NamesUtf8.txt";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsTrimmed(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Decodes the #nnn; and #xhhhh; codes of one field. False when the field is malformed.
bool DecodeField(std::string_view field, std::u16string& out) {
  out.clear();
  // Plain bytes collect here and are converted from UTF-8 in one piece before each code, so a
  // multi-byte character is never split.
  std::string pending;
  auto flush = [&] {
    out += Utf8ToUtf16(pending);
    pending.clear();
  };
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] != '#') {
      pending += field[i];
      continue;
    }
    if (i + 1 == field.size()) {  // a number sign at the very end is itself
      pending += '#';
      continue;
    }
    std::size_t j = i + 1;
    // An 'x' right after the number sign selects hex: "#x41;" and "#65;" both give code 65.
    const bool hex = field[j] == 'x';
    if (hex) ++j;
    const std::size_t digitsStart = j;
    unsigned long code = 0;
    // No more than 8 digits are read, which keeps the code within 32 bits before the range check.
    while (j < field.size() && j - digitsStart < 8) {
      const char c = field[j];
      int digit;
      if (c >= '0' && c <= '9') digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      else break;
      code = code * (hex ? 16 : 10) + static_cast<unsigned long>(digit);
      ++j;
    }
    // Rejects a '#' with no digits, digits not closed by ';' and codes above 0xFFFF. For example
    // "#12a;" fails because 'a' ends the decimal digits and is not ';'. So every '#' except a
    // final one must begin a valid code.
    if (j == digitsStart || j >= field.size() || field[j] != ';' || code > 0xFFFF) return false;
    flush();
    out += static_cast<char16_t>(code);
    // j points at the ';', and the loop's increment steps past it.
    i = j;
  }
  flush();
  // A code 0 ends the text there, as it would end a C string.
  const std::size_t nul = out.find(u'\0');
  if (nul != std::u16string::npos) out.resize(nul);
  return true;
}

// One line after the comment is cut and the ends trimmed; false when it is not a valid entry.
bool ParseLine(std::string_view line, CharNameEntry& entry) {
  // The fields are split at runs of spaces and tabs: the search string, then the replacement, then
  // the spelled name, which takes the rest of the line with its inner blanks.
  std::size_t p = 0;
  while (p < line.size() && !IsBlank(line[p])) ++p;
  const std::string_view search = line.substr(0, p);
  while (p < line.size() && IsBlank(line[p])) ++p;
  const std::size_t replStart = p;
  while (p < line.size() && !IsBlank(line[p])) ++p;
  const std::string_view repl = line.substr(replStart, p - replStart);
  // All three fields are required, so a line with one or two fields fails here; an empty
  // replacement is written as "#0;", which decodes to nothing.
  if (p >= line.size()) return false;  // no separator after the speech replacement
  while (p < line.size() && IsBlank(line[p])) ++p;
  const std::string_view spelled = line.substr(p);
  if (search.empty()) return false;
  // A search string can still decode to empty, for example "#0;", which the caller checks.
  return DecodeField(search, entry.haettava) && DecodeField(repl, entry.replacement) &&
         DecodeField(spelled, entry.tavaus);
}

std::mutex g_tableLock;  // guards the table for the free functions
std::string g_tableFile;
ICharNameErrorSink* g_errorSink = nullptr;

std::string Utf8(std::u16string_view s) { return Utf16ToUtf8(s); }

// Both statics are created on first use and live as long as the process.
CharNameTable& TableInstance() {
  static CharNameTable table;
  return table;
}

// When the program's table is read again; under g_tableLock like the table.
FileWatch& TableWatch() {
  static FileWatch watch;
  return watch;
}

}  // namespace

CharNameParseResult ParseCharNames(std::string_view bytes) {
  CharNameParseResult result;
  // A UTF-8 byte order mark is skipped.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = pos;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
    const std::string_view raw = bytes.substr(pos, end - pos);
    pos = end;
    while (pos < bytes.size() && (bytes[pos] == '\r' || bytes[pos] == '\n')) ++pos;
    if (raw.empty()) continue;
    ++lineNo;
    std::string_view line = raw;
    // Only a double ";;" starts a comment; a single ';' stays in the field, as in "#65;".
    const std::size_t comment = line.find(";;");
    if (comment != std::string_view::npos) line = line.substr(0, comment);
    while (!line.empty() && IsTrimmed(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsTrimmed(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;  // a comment line
    CharNameEntry entry;
    if (!ParseLine(line, entry) || entry.haettava.empty()) {
      // The message quotes the raw line, comment included.
      result.badLines.push_back(
          Format("Unicode-merkistotiedostossa huono rivi %d ohitettu (haettava tyhja): %s\n", lineNo,
                 std::string(raw).c_str()));
      continue;
    }
    result.entries.push_back(std::move(entry));
  }
  return result;
}

void SetCharNameErrorSink(ICharNameErrorSink* sink) {
  std::lock_guard<std::mutex> guard(g_tableLock);
  g_errorSink = sink;
}

void ShowCharNameErrors(const std::string& message) {
  if (g_errorSink) g_errorSink->ShowCharNameErrors(message);
  else LogLine("%s", message.c_str());
}

void CharNameTable::Clear() {
  m_entries.clear();
  m_index.clear();
}

void CharNameTable::SetEntries(std::vector<CharNameEntry> entries,
                               std::vector<std::string>* duplicates) {
  // By first character, longer search strings first; equal strings end up side by side in
  // file order, so the first of duplicates is the one used.
  std::stable_sort(entries.begin(), entries.end(), [](const CharNameEntry& a, const CharNameEntry& b) {
    if (a.haettava[0] != b.haettava[0]) return a.haettava[0] < b.haettava[0];
    if (a.haettava.size() != b.haettava.size()) return a.haettava.size() > b.haettava.size();
    return a.haettava < b.haettava;
  });
  m_entries = std::move(entries);
  m_index.clear();
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const CharNameEntry& e = m_entries[i];
    // One pair is added per distinct first character, pointing at the first entry of its run. For
    // example the entries "--", "-" and "a" give {('-',0), ('a',2)}, kept in order for Find's
    // binary search.
    if (i == 0 || m_entries[i - 1].haettava[0] != e.haettava[0]) {
      m_index.emplace_back(e.haettava[0], static_cast<std::uint32_t>(i));
    }
    // The stable sort keeps equal search strings adjacent and in file order, so comparing each
    // entry with the one before is enough to find duplicates.
    if (duplicates && i > 0 && m_entries[i - 1].haettava == e.haettava) {
      std::string msg = Format("Haettava %s esiintyy tuplana (tavaus1=%s, tavaus2=%s), merkkeinä",
                               Utf8(e.haettava).c_str(), Utf8(m_entries[i - 1].tavaus).c_str(),
                               Utf8(e.tavaus).c_str());
      // The duplicated string's code units are appended as decimal numbers.
      for (char16_t c : e.haettava) msg += Format(" %d", static_cast<int>(c));
      duplicates->push_back(std::move(msg));
    }
  }
}

bool CharNameTable::Load(const std::string& path) {
  // Clearing first leaves the table empty when the read fails.
  Clear();
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    LogLine("Unicode-merkistotiedoston avaaminen epaonnistui: %s\n", path.c_str());
    return false;
  }
  CharNameParseResult parsed = ParseCharNames(bytes);
  for (const std::string& bad : parsed.badLines) LogLine("%s", bad.c_str());
  std::vector<std::string> duplicates;
  SetEntries(std::move(parsed.entries), &duplicates);

  std::string errors;
  for (const std::string& bad : parsed.badLines) errors += bad;
  for (const std::string& dup : duplicates) {
    // Bad-line messages end in '\n' and duplicate messages do not, so a newline is added between
    // them.
    if (!errors.empty() && errors.back() != '\n') errors += '\n';
    errors += dup;
  }
  if (!errors.empty()) {
    const std::string message =
        FormatInserts("Merkistötiedostossa %1 on virheitä:\n\n%2", {path, errors});
    ShowCharNameErrors(message);
  }
  // A file that opens counts as loaded even when lines were bad or duplicated.
  return true;
}

const CharNameEntry* CharNameTable::Find(std::u16string_view text, std::size_t pos) const {
  if (pos >= text.size()) return nullptr;
  const char16_t c = text[pos];
  auto it = std::lower_bound(m_index.begin(), m_index.end(), c,
                             [](const std::pair<char16_t, std::uint32_t>& e, char16_t v) { return e.first < v; });
  if (it == m_index.end() || it->first != c) return nullptr;
  // Within a run longer strings come first, so the first match is the longest. With "..." and "."
  // at "..x", the compare on "..x" fails for "..." and then "." matches; a tail shorter than h
  // also compares unequal.
  for (std::size_t i = it->second; i < m_entries.size() && m_entries[i].haettava[0] == c; ++i) {
    const std::u16string& h = m_entries[i].haettava;
    if (text.compare(pos, h.size(), h) == 0) return &m_entries[i];
  }
  return nullptr;
}

std::u16string CharNameTable::CharName(char16_t c) const {
  // The character on its own: only an entry for exactly this character can match it.
  const char16_t one[1] = {c};
  if (const CharNameEntry* e = Find(std::u16string_view(one, 1), 0)) return e->tavaus;
  // For example 'A' with no entry of its own gives "Unicode merkki 65".
  return Utf8ToUtf16(Format("Unicode merkki %d", static_cast<int>(c)));
}

void CharNameTable::SubstituteNames(std::u16string& text, PositionMap* map) const {
  // With an empty table the text is left unchanged and the map is the identity.
  if (map) *map = PositionMap::Identity(text.size());
  if (m_entries.empty()) return;
  // Otherwise the map is rebuilt step by step to match the output.
  if (map) *map = PositionMap();
  std::u16string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (const CharNameEntry* e = Find(text, pos)) {
      out += e->replacement;
      pos += e->haettava.size();
      // The map records that the search string's units became the replacement's units.
      if (map) map->Replace(e->haettava.size(), e->replacement.size());
    } else {
      out += text[pos++];
      if (map) map->Copy(1);
    }
  }
  text.swap(out);
}

void SetNameTableFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_tableLock);
  g_tableFile = path;
  // Clearing the table and resetting the watch makes the next GetNameTable load from the new path.
  TableInstance().Clear();
  TableWatch().Reset();
}

CharNameTable& GetNameTable() {
  CharNameTable& table = TableInstance();
  // Callers hold g_tableLock, which guards g_tableFile and the watch.
  std::string path = g_tableFile;
  if (path.empty()) {
    ISettingHandler* settings = Settings();
    path = (settings ? settings->GetProgramFolder() : ProgramFolder()) + kNamesFileName;
  }
  // A file that could not be read is tried again on the next call.
  if (TableWatch().Due(path) && !table.Load(path)) TableWatch().Failed();
  return table;
}

void CharName(char16_t c, std::u16string& name) {
  std::lock_guard<std::mutex> guard(g_tableLock);
  name = GetNameTable().CharName(c);
}

std::u16string CharName(char16_t c) {
  std::u16string name;
  CharName(c, name);
  return name;
}

void SubstituteNames(std::u16string& text, PositionMap* map) {
  std::lock_guard<std::mutex> guard(g_tableLock);
  GetNameTable().SubstituteNames(text, map);
}

std::string SubstituteNamesUtf8(std::string_view text) {
  std::u16string wide = Utf8ToUtf16(text);
  SubstituteNames(wide);
  return Utf16ToUtf8(wide);
}

std::size_t SpellWord(std::u16string& spelled, std::u16string_view text) {
  for (char16_t c : text) {
    const std::u16string name = CharName(c);
    // Characters whose spelled name is empty add nothing, not even a line feed; the result counts
    // what `spelled` held before as well.
    if (name.empty()) continue;
    spelled += name;
    spelled += u'\n';
  }
  return spelled.size();
}

void SpellText(std::u16string_view text) {
  CSynteHandler* d = SpeechDispatcher();
  if (!d || !d->IsEnabled() || !d->IsLoaded()) return;
  std::vector<std::u16string_view> words;
  std::size_t p = 0;
  // Words are split at spaces only: tabs and line breaks stay inside a word.
  while (p < text.size()) {
    while (p < text.size() && text[p] == u' ') ++p;
    const std::size_t start = p;
    while (p < text.size() && text[p] != u' ') ++p;
    if (p > start) words.push_back(text.substr(start, p - start));
  }
  if (words.empty()) {
    // Text that is empty or only spaces speaks the resource string kStrEmpty.
    SpeakResourceString(kStrEmpty);
    return;
  }
  const CRavikaReg reg;
  std::u16string pause;
  GetPauseTag(pause, reg.GetInt(setting::kPauseBetweenWords));
  int speed = 0;
  const bool haveSpeed = SpeedGet(speed) != 0;
  const int rate = reg.GetSpellRate();
  const bool speakWords = reg.GetFlag(setting::kSpeakWords);
  // The spelled text goes to the engine raw, with its pause tags; for an engine that reads
  // markup, the words and names between the tags must stay text.
  const bool markup = d->EngineTakesMarkup();
  auto asText = [markup](std::u16string_view s) { return markup ? EscapeXml(s) : std::u16string(s); };
  std::u16string spelled;
  for (std::u16string_view word : words) {
    std::u16string names;
    SpellWord(names, word);
    spelled += asText(names);
    if (speakWords) {
      spelled += pause;
      spelled += asText(word);
    }
    // A pause follows every word, the last one included.
    spelled += pause;
  }
  // The spelling speed holds for this utterance alone, however long it waits in the queue.
  if (haveSpeed) d->SpeakAtSpeed(spelled, kPriorityNormal, true, speed * rate / 100);
  else d->Speak(spelled, kPriorityNormal, true, nullptr, 0);
}

}  // namespace rv
