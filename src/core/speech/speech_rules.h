// The word lists of Finnish text normalising, from Puhesaannot.txt in the program folder:
// abbreviations and their spoken forms, and the months (a date's month number said as a
// partitive ordinal, and the month names after which a day number is an ordinal). The file is
// the user's to edit and is reloaded when it changes.
//
//   # a comment line
//   [lyhenteet]
//   esim.<TAB>esimerkiksi
//   v.<TAB>vuonna<TAB>ennen_lukua      (only before a number)
//   milj.<TAB>miljoonaa<TAB>luvun_jälkeen  (only after a number)
//   [kuukaudet]
//   5<TAB>viidettä                      (month 5 in a date)
//   joulukuuta<TAB>joulukuuta           (a month name; "15. joulukuuta")
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rv {

enum class AbbreviationPlace { Anywhere, BeforeNumber, AfterNumber };

struct Abbreviation {
  std::u16string written;
  std::u16string spoken;
  AbbreviationPlace place = AbbreviationPlace::Anywhere;
};

struct MonthName {
  std::u16string written;
  std::u16string spoken;
};

class SpeechRules {
 public:
  void AddAbbreviation(Abbreviation abbreviation);
  void SetMonthNumber(int month, std::u16string spoken);
  void AddMonthName(MonthName name);

  const std::vector<Abbreviation>& Abbreviations() const { return m_abbreviations; }
  // Abbreviations whose written form starts with `c`, longest first.
  const std::vector<std::uint32_t>* AbbreviationsStartingWith(char16_t c) const;
  // The spoken form of month `month` in a date ("viidettä"); empty when it has none.
  const std::u16string& MonthNumber(int month) const;
  const std::vector<MonthName>& MonthNames() const { return m_monthNames; }
  bool Empty() const;

 private:
  std::vector<Abbreviation> m_abbreviations;
  std::unordered_map<char16_t, std::vector<std::uint32_t>> m_byFirst;
  std::u16string m_months[13];
  std::vector<MonthName> m_monthNames;
};

struct SpeechRulesParseResult {
  SpeechRules rules;
  std::vector<std::string> badLines;  // one message per bad line
};
SpeechRulesParseResult ParseSpeechRules(std::string_view bytes);

// The program's rules from <program folder>/Puhesaannot.txt, loaded or reloaded as needed (the
// file's time is looked at no more than once a second). Errors are logged and shown through the
// character names' error sink. Callers hold SpeechRulesLock() while they use the rules.
const SpeechRules& CurrentSpeechRules();
std::mutex& SpeechRulesLock();
// For tests and tools: read the rules from another file instead ("" restores the default).
void SetSpeechRulesFile(const std::string& path);

}  // namespace rv
