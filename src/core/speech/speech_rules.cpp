/*
 * Parses the speech rules file of abbreviations and month forms, and keeps one loaded copy that
 * reloads when the file changes. ParseSpeechRules turns the file's bytes into SpeechRules plus a
 * message for each bad line, and Load runs a path through it. CurrentSpeechRules picks the path
 * and reloads when the FileWatch says so. SetSpeechRulesFile swaps the path under g_lock and drops
 * the loaded copy.
 */
#include "core/speech/speech_rules.h"

#include <algorithm>
#include <mutex>

#include "core/base/file_watch.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/log/log.h"
#include "core/settings/setting_handler.h"

namespace rv {

namespace {

constexpr const char* kRulesFileName = "Puhesaannot.txt";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// The first field is kept even when empty, so a line starting with a tab still shows an empty
// written form; "a\t\tb" gives {"a", "b"} and "\tb" gives {"", "b"}.
std::vector<std::string_view> SplitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(Trim(line.substr(start, tab == std::string_view::npos ? tab : tab - start)));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  // Runs of tabs between fields are one separator.
  fields.erase(std::remove_if(fields.begin() + 1, fields.end(),
                              [](std::string_view f) { return f.empty(); }),
               fields.end());
  return fields;
}

bool AllDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

struct RulesFile {
  SpeechRules rules;
  // A file that cannot be read counts as read (and empty) until its time changes.
  FileWatch watch;
};

std::mutex g_lock;
std::string g_file;

RulesFile& File() {
  static RulesFile file;
  return file;
}

void Load(RulesFile& file, const std::string& path, std::string* message) {
  // Rules are emptied first, so a file that cannot be read leaves no rules from an earlier load.
  file.rules = SpeechRules();
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    LogLine("Puhesaantotiedoston avaaminen epaonnistui: %s\n", path.c_str());
    return;
  }
  SpeechRulesParseResult parsed = ParseSpeechRules(bytes);
  file.rules = std::move(parsed.rules);
  if (parsed.badLines.empty()) return;
  std::string errors;
  for (const std::string& bad : parsed.badLines) {
    LogLine("%s", bad.c_str());
    errors += bad;
  }
  // The message is set only when there are bad lines; otherwise the caller's string is left as it
  // was.
  if (message) *message = FormatInserts("Puhesääntötiedostossa %1 on virheitä:\n\n%2", {path, errors});
}

}  // namespace

void SpeechRules::AddAbbreviation(Abbreviation abbreviation) {
  // Indexed by the first UTF-16 unit, so the written form must not be empty; the parser refuses an
  // empty first field.
  const char16_t first = abbreviation.written[0];
  m_abbreviations.push_back(std::move(abbreviation));
  std::vector<std::uint32_t>& list = m_byFirst[first];
  list.push_back(static_cast<std::uint32_t>(m_abbreviations.size() - 1));
  // Keeps each first-character list longest written form first, with equal lengths in insertion
  // order; e.g. "esim." comes before "e." in the 'e' list.
  std::stable_sort(list.begin(), list.end(), [this](std::uint32_t a, std::uint32_t b) {
    return m_abbreviations[a].written.size() > m_abbreviations[b].written.size();
  });
}

const std::vector<std::uint32_t>* SpeechRules::AbbreviationsStartingWith(char16_t c) const {
  auto it = m_byFirst.find(c);
  return it == m_byFirst.end() ? nullptr : &it->second;
}

void SpeechRules::SetMonthNumber(int month, std::u16string spoken) {
  if (month >= 1 && month <= 12) m_months[month] = std::move(spoken);
}

const std::u16string& SpeechRules::MonthNumber(int month) const {
  // Out-of-range months read slot 0, which SetMonthNumber never writes.
  return m_months[month >= 1 && month <= 12 ? month : 0];
}

void SpeechRules::AddMonthName(MonthName name) { m_monthNames.push_back(std::move(name)); }

bool SpeechRules::Empty() const {
  return m_abbreviations.empty() && m_monthNames.empty() &&
         std::all_of(std::begin(m_months), std::end(m_months), [](const std::u16string& s) { return s.empty(); });
}

SpeechRulesParseResult ParseSpeechRules(std::string_view bytes) {
  SpeechRulesParseResult result;
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  enum class Section { None, Abbreviations, Months, Unknown } section = Section::None;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    pos = end + 1;
    // Counts blank and comment lines too, so the reported number is the line in the file.
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    const std::string_view line = Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    auto bad = [&](const char* why) {
      result.badLines.push_back(Format("Puhesaantotiedostossa huono rivi %d ohitettu (%s): %s\n", lineNo,
                                       why, std::string(raw).c_str()));
    };
    // A heading sets the section for every following line until the next heading.
    if (line.front() == '[' && line.back() == ']') {
      const std::string_view name = line.substr(1, line.size() - 2);
      if (name == "lyhenteet") section = Section::Abbreviations;
      else if (name == "kuukaudet") section = Section::Months;
      else {
        section = Section::Unknown;
        bad("tuntematon osa");
      }
      continue;
    }
    if (section == Section::Unknown) continue;  // reported once at its heading
    if (section == Section::None) {
      bad("ei osan sisällä");
      continue;
    }
    const std::vector<std::string_view> fields = SplitTabs(line);
    const std::size_t maxFields = section == Section::Abbreviations ? 3 : 2;
    // Abbreviation lines take an optional third field, the number condition; month lines take
    // exactly two fields.
    if (fields.size() < 2 || fields.size() > maxFields || fields[0].empty()) {
      bad("kirjoitettu ja puhuttu muoto sarkaimella erotettuina");
      continue;
    }
    std::u16string written = Utf8ToUtf16(fields[0]);
    std::u16string spoken = Utf8ToUtf16(fields[1]);
    if (section == Section::Abbreviations) {
      Abbreviation entry{std::move(written), std::move(spoken), AbbreviationPlace::Anywhere};
      if (fields.size() == 3) {
        if (fields[2] == "ennen_lukua") entry.place = AbbreviationPlace::BeforeNumber;
        else if (fields[2] == "luvun_jälkeen") entry.place = AbbreviationPlace::AfterNumber;
        else {
          bad("ehto on ennen_lukua tai luvun_jälkeen");
          continue;
        }
      }
      result.rules.AddAbbreviation(std::move(entry));
    } else if (AllDigits(fields[0])) {
      // More than two digits gives 0 and is refused, which also keeps stoi from overflowing; "07"
      // gives 7.
      const int month = fields[0].size() <= 2 ? std::stoi(std::string(fields[0])) : 0;
      if (month < 1 || month > 12) {
        bad("kuukauden numero 1-12");
        continue;
      }
      result.rules.SetMonthNumber(month, std::move(spoken));
    } else {
      result.rules.AddMonthName({std::move(written), std::move(spoken)});
    }
  }
  return result;
}

// CurrentSpeechRules takes no lock of its own, though it reads g_file and the cached file that
// SetSpeechRulesFile changes under this one.
std::mutex& SpeechRulesLock() { return g_lock; }

void SetSpeechRulesFile(const std::string& path) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_file = path;
  // Drops the rules and watch kept for the old path; the next CurrentSpeechRules call checks the
  // new one.
  File() = RulesFile();
}

const SpeechRules& CurrentSpeechRules(std::string* errors) {
  RulesFile& file = File();
  std::string path = g_file;
  if (path.empty()) {
    ISettingHandler* settings = Settings();
    // With no path set, the file is the rules file name in the program folder, taken from the
    // settings when they exist.
    path = (settings ? settings->GetProgramFolder() : ProgramFolder()) + kRulesFileName;
  }
  if (file.watch.Due(path)) Load(file, path, errors);
  // The reference is always the same object; its contents change at the next reload or
  // SetSpeechRulesFile.
  return file.rules;
}

}  // namespace rv
