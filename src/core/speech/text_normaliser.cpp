/*
 * Rewrites Finnish text into a form a speech engine reads well: clock times, race times, dates and
 * day lists, ordinals before a case-bearing word, spaced thousands and listed abbreviations become
 * words or plainer digits, while web and mail addresses pass through unchanged. One Normaliser
 * walks the text with a single forward cursor. Each Try method either consumes a stretch through
 * Copy and Say and returns true, or returns false without moving, so the next rule gets its turn.
 * Every output step also records in the optional PositionMap how many source units became how many
 * spoken ones, so spoken positions can be traced back to the caller's text.
 */
#include "core/speech/text_normaliser.h"

#include <optional>

#include "core/speech/finnish_numerals.h"

namespace rv {

namespace {

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Latin-1 capitals 0xC0–0xDE except the multiplication sign 0xD7; Lower relies on each of these
// having its small form exactly 0x20 higher.
bool IsUpperLetter(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
}
// Above Latin-1 almost everything counts as a letter, so Greek or Cyrillic words are kept whole.
// Excluded are ×, ÷, the general punctuation and symbol blocks 0x2000–0x2BFF, CJK punctuation,
// surrogate halves and everything from 0xFE00 up; 0x80–0xBF are never letters.
bool IsLetter(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0x3000 && c <= 0x303F) && !(c >= 0xD800 && c <= 0xDFFF) &&
         c < 0xFE00;
}
bool IsWordChar(char16_t c) { return IsDigit(c) || IsLetter(c); }
bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == 0xA0 || c == 0x202F || c == 0x2009 || c == u'\r' || c == u'\n';
}
// A space inside one line: ranges and lists never run over a paragraph end.
bool IsInlineSpace(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0 || c == 0x202F || c == 0x2009; }
// Unlike IsInlineSpace, a tab does not separate digit groups.
bool IsGroupSeparator(char16_t c) { return c == u' ' || c == 0xA0 || c == 0x202F || c == 0x2009; }
bool IsDash(char16_t c) { return c == u'-' || c == 0x2013; }
// Only characters IsUpperLetter accepts are changed, e.g. 'Ä' (0xC4) becomes 'ä' (0xE4);
// everything else comes back as it was.
char16_t Lower(char16_t c) { return IsUpperLetter(c) ? static_cast<char16_t>(c + 0x20) : c; }

// count counts every digit, while value holds only the first nine, so it cannot overflow:
// "1234567890123" gives count 13, value 123456789. Callers reject long runs by count.
struct Digits {
  std::size_t end = 0;
  std::size_t count = 0;
  unsigned value = 0;  // capped; only small numbers are looked at
};

std::u16string Words(unsigned n) { return CardinalWords(n); }
// Minutes and seconds: "05" is "nolla viisi".
std::u16string TwoDigitWords(unsigned n) { return n < 10 ? u"nolla " + Words(n) : Words(n); }

class Normaliser {
 public:
  // The text is held as a view, so the caller's string must outlive Run. The reserve of an extra
  // eighth allows for spoken forms being longer than digits.
  Normaliser(std::u16string_view text, const SpeechRules& rules, IWordCaseAnalyser* cases, PositionMap* map)
      : t_(text), n_(text.size()), rules_(rules), cases_(cases), map_(map) {
    out_.reserve(n_ + n_ / 8);
  }

  std::u16string Run() {
    // The order of checks matters. An address is looked for only where a token begins;
    // abbreviations only where a word begins, and otherwise the whole letter run is copied so that
    // nothing matches inside a word. Numbers are tried only where one starts, and any other unit
    // is copied by itself.
    while (pos_ < n_) {
      const char16_t c = t_[pos_];
      // The start of the text counts as following a space.
      const char16_t prev = pos_ > 0 ? t_[pos_ - 1] : u' ';
      if (IsSpace(prev) && TryProtectedToken()) continue;
      if (IsLetter(c) && !IsWordChar(prev)) {
        if (!TryAbbreviation()) CopyWhile(IsLetter);
        continue;
      }
      if (IsDigit(c) && NumberStarts()) {
        if (!TryNumber()) CopyNumericRun();
        continue;
      }
      Copy(pos_, pos_ + 1);
    }
    return std::move(out_);
  }

 private:
  // ---- output ----
  void Copy(std::size_t from, std::size_t to) {
    // Copy maps one-to-one, while Say below records a replacement of the source length by the
    // spoken length; an empty spoken string, as for a dropped thousands separator, records
    // Replace(1, 0).
    out_.append(t_.substr(from, to - from));
    if (map_) map_->Copy(to - from);
    pos_ = to;
  }
  void Say(std::size_t from, std::size_t to, std::u16string_view spoken) {
    out_.append(spoken);
    if (map_) map_->Replace(to - from, spoken.size());
    pos_ = to;
  }
  template <typename Pred>
  void CopyWhile(Pred pred) {
    std::size_t end = pos_;
    while (end < n_ && pred(t_[end])) ++end;
    Copy(pos_, end);
  }
  // Digits with dots, commas or colons between them: a number no rule took stays whole, so that
  // no rule starts again in its middle.
  void CopyNumericRun() {
    // "1.2.3x" copies "1.2.3", and "5." stops before the dot because no digit follows it.
    std::size_t end = pos_;
    while (end < n_ && (IsDigit(t_[end]) || ((t_[end] == u'.' || t_[end] == u',' || t_[end] == u':') &&
                                             end + 1 < n_ && IsDigit(t_[end + 1])))) {
      ++end;
    }
    Copy(pos_, end);
  }

  // ---- reading helpers ----
  Digits ReadDigits(std::size_t p) const {
    Digits d;
    d.end = p;
    while (d.end < n_ && IsDigit(t_[d.end])) {
      if (d.count < 9) d.value = d.value * 10 + static_cast<unsigned>(t_[d.end] - u'0');
      ++d.count;
      ++d.end;
    }
    return d;
  }
  bool DigitAt(std::size_t p) const { return p < n_ && IsDigit(t_[p]); }
  // A number goes on after `p`: another digit, or a separator followed by a digit.
  bool NumberGoesOn(std::size_t p) const {
    // Used to reject a match that would end in the middle of a longer number, such as "17.30.5".
    if (DigitAt(p)) return true;
    return p < n_ && (t_[p] == u'.' || t_[p] == u',' || t_[p] == u':') && DigitAt(p + 1);
  }
  std::size_t SkipInlineSpaces(std::size_t p) const {
    while (p < n_ && IsInlineSpace(t_[p])) ++p;
    return p;
  }
  // Line breaks count as spaces here, so this is true only when nothing but whitespace remains to
  // the end of the whole text.
  bool OnlySpacesFrom(std::size_t p) const {
    while (p < n_ && IsSpace(t_[p])) ++p;
    return p == n_;
  }
  // The word that ends before `p` (spaces skipped), lower-cased.
  std::u16string WordBefore(std::size_t p) const {
    while (p > 0 && IsInlineSpace(t_[p - 1])) --p;
    // Only inline spaces are skipped, so a word on the line above is not found and the result is
    // empty; "Klo 17" at the '1' gives "klo".
    std::size_t start = p;
    while (start > 0 && IsLetter(t_[start - 1])) --start;
    std::u16string word;
    for (std::size_t i = start; i < p; ++i) word += Lower(t_[i]);
    return word;
  }
  // The letters (and inner hyphens) of the word at `p`.
  std::size_t WordEnd(std::size_t p) const {
    while (p < n_ && (IsLetter(t_[p]) || (t_[p] == u'-' && p + 1 < n_ && IsLetter(t_[p + 1])))) ++p;
    // A hyphen is taken only when a letter follows it, so "maali-ilmoitus" is one word and a
    // trailing hyphen is left out.
    return p;
  }
  bool NumberStarts() const {
    if (pos_ == 0) return true;
    const char16_t prev = t_[pos_ - 1];
    if (IsWordChar(prev)) return false;
    // For the '5' in "3.5" this is false: the dot sits between digits, so it is the inside of a
    // number.
    if ((prev == u'.' || prev == u',' || prev == u':') && pos_ >= 2 && IsDigit(t_[pos_ - 2])) return false;
    return true;
  }

  // ---- web addresses ----
  bool TryProtectedToken() {
    std::size_t end = pos_;
    while (end < n_ && !IsSpace(t_[end])) ++end;
    const std::u16string_view token = t_.substr(pos_, end - pos_);
    const bool web = token.find(u"://") != std::u16string_view::npos || token.find(u'@') != std::u16string_view::npos ||
                     (token.size() > 4 && Lower(token[0]) == u'w' && Lower(token[1]) == u'w' &&
                      Lower(token[2]) == u'w' && token[3] == u'.');
    if (!web) return false;
    Copy(pos_, end);
    return true;
  }

  // ---- abbreviations ----
  bool AbbreviationMatches(const Abbreviation& a, bool capitalised) const {
    // In capitalised mode the text's first letter must be the capital of the entry's lower-case
    // first letter, and the rest must match exactly.
    const std::u16string& w = a.written;
    if (pos_ + w.size() > n_) return false;
    if (capitalised) {
      // "Esim." for "esim.": only abbreviations of two letters or more, so that an initial
      // ("N.") is not taken for one ("n.").
      if (w.size() < 2 || !IsLetter(w[1]) || Lower(t_[pos_]) != w[0] || t_[pos_] == w[0]) return false;
      if (t_.compare(pos_ + 1, w.size() - 1, std::u16string_view(w).substr(1)) != 0) return false;
    } else if (t_.compare(pos_, w.size(), w) != 0) {
      return false;
    }
    const std::size_t end = pos_ + w.size();
    // "esim" ending in a letter does not match inside "esimerkki"; the next check also refuses any
    // letter straight after, even when the entry ends in a dot.
    if (end < n_ && IsWordChar(t_[end]) && IsWordChar(w.back())) return false;
    if (end < n_ && IsLetter(t_[end])) return false;
    switch (a.place) {
      case AbbreviationPlace::Anywhere:
        return true;
      case AbbreviationPlace::BeforeNumber:
        // BeforeNumber needs a digit after the abbreviation, inline spaces allowed; AfterNumber
        // needs a digit before it.
        return DigitAt(SkipInlineSpaces(end));
      case AbbreviationPlace::AfterNumber: {
        std::size_t p = pos_;
        while (p > 0 && IsInlineSpace(t_[p - 1])) --p;
        return p > 0 && IsDigit(t_[p - 1]);
      }
    }
    return false;
  }

  bool TryAbbreviation() {
    const char16_t c = t_[pos_];
    for (const bool capitalised : {false, true}) {
      // A lower-case or uncased start gets only the exact pass; for a capital the entry list is
      // looked up by its small form.
      if (capitalised && !IsUpperLetter(c)) break;
      const std::vector<std::uint32_t>* list = rules_.AbbreviationsStartingWith(capitalised ? Lower(c) : c);
      if (!list) continue;
      for (std::uint32_t index : *list) {
        const Abbreviation& a = rules_.Abbreviations()[index];
        if (!AbbreviationMatches(a, capitalised)) continue;
        // Within a list the first matching entry wins, so the order of the rules' list settles
        // overlaps. The full stop is kept only at the very end of the text, so mid-text an
        // abbreviation's dot is dropped.
        const std::size_t end = pos_ + a.written.size();
        // The full stop of an abbreviation that ends the sentence still ends it.
        if (a.written.back() == u'.' && OnlySpacesFrom(end)) Say(pos_, end, a.spoken + u".");
        else Say(pos_, end, a.spoken);
        return true;
      }
    }
    return false;
  }

  // ---- numbers ----
  bool TryNumber() {
    // Order decides the reading. After "klo", "kello" or a joined earlier time, a bare hour is
    // accepted as a time. Otherwise day lists come first ("1.5." is a date); "1.05,3" fails as a
    // date because ',' follows the month digits and is then taken as a result time; "17.30" fails
    // as a date, since no dot follows "30", and becomes a clock time.
    const std::u16string before = WordBefore(pos_);
    const bool clock = before == u"klo" || before == u"kello" || FollowsTime();
    if (clock && TryTime(true)) return true;
    return TryDayList() || TryResultTime() || TryTime(false) || TryOrdinalBeforeWord() || TryThousands();
  }

  // A time just before, joined by "ja", "tai" or a comma: "klo 10.00 ja 14.00".
  bool FollowsTime() const {
    // Zero means no time has been read yet; a time cannot end at position zero.
    if (lastTimeEnd_ == 0) return false;
    std::size_t p = SkipInlineSpaces(lastTimeEnd_);
    if (p < n_ && t_[p] == u',') p = SkipInlineSpaces(p + 1);
    // "klo 10.00 ja 14.00": from the end of "10.00" a space, "ja" and a space lead exactly to the
    // '1', so "14.00" is read as a clock time too and, in the same context, so would "14" alone
    // be. The joiners are matched case-sensitively.
    for (std::u16string_view joiner : {u"ja", u"tai", u"sekä"}) {
      if (t_.compare(p, joiner.size(), joiner) == 0 && p + joiner.size() < n_ && IsInlineSpace(t_[p + joiner.size()])) {
        p = SkipInlineSpaces(p + joiner.size());
        break;
      }
    }
    return p == pos_;
  }

  struct Clock {
    // hourEnd is kept apart from end so that the hour and the minutes are mapped as separate
    // replacements.
    std::size_t hourEnd = 0, end = 0;
    unsigned hour = 0;
    std::optional<unsigned> minutes;
  };
  // "17.30", "17:30", or (with `hourAlone`) "17".
  std::optional<Clock> ReadClock(std::size_t p, bool hourAlone) const {
    // With minutes, exactly two minute digits up to 59 and an hour up to 23 are needed. A bare
    // hour up to 24 is accepted only when hourAlone is set and no digit or letter continues it.
    // "17." at the end is read as the hour alone, leaving the dot.
    const Digits h = ReadDigits(p);
    if (h.count == 0 || h.count > 2) return std::nullopt;
    Clock clock{h.end, h.end, h.value, std::nullopt};
    if (h.end < n_ && (t_[h.end] == u'.' || t_[h.end] == u':') && DigitAt(h.end + 1)) {
      const Digits m = ReadDigits(h.end + 1);
      if (m.count != 2 || m.value > 59 || h.value > 23 || NumberGoesOn(m.end)) return std::nullopt;
      clock.minutes = m.value;
      clock.end = m.end;
      return clock;
    }
    if (!hourAlone || h.value > 24 || NumberGoesOn(h.end) || (h.end < n_ && IsLetter(t_[h.end]))) return std::nullopt;
    return clock;
  }
  void SayClock(std::size_t start, const Clock& clock) {
    // ":00" minutes are replaced by nothing, so "17.00" is spoken as the hour only; minutes below
    // 10 get "nolla" first.
    Say(start, clock.hourEnd, Words(clock.hour));
    if (clock.minutes) {
      Say(clock.hourEnd, clock.end, *clock.minutes == 0 ? u"" : u" " + TwoDigitWords(*clock.minutes));
    }
  }

  bool TryTime(bool afterClockWord) {
    const std::optional<Clock> first = ReadClock(pos_, afterClockWord);
    if (!first) return false;
    // "versio 2.10" is left as a number unless a clock word precedes it.
    if (!afterClockWord && WordBefore(pos_).rfind(u"versio", 0) == 0) return false;
    const std::size_t start = pos_;
    // "17.30–19": a range to a second time.
    std::optional<Clock> second;
    std::size_t dash = SkipInlineSpaces(first->end), secondStart = 0;
    // A hyphen or en dash may lead to a second time, and that time may be a bare hour. If it
    // cannot be read, only the first time is said and the dash is left for later copying.
    if (dash < n_ && IsDash(t_[dash])) {
      secondStart = SkipInlineSpaces(dash + 1);
      second = ReadClock(secondStart, true);
    }
    SayClock(start, *first);
    if (second) {
      Say(first->end, secondStart, u" – ");
      SayClock(secondStart, *second);
    }
    // Recorded after any range, so FollowsTime measures from the end of the whole span.
    lastTimeEnd_ = pos_;
    return true;
  }

  // Race and result times: "1.12.48,3" (hours, minutes, seconds) and "13.05,9" (minutes,
  // seconds): the full stops go, the seconds keep their decimals.
  bool TryResultTime() {
    // "1.12.48,3": a=1, b=12, c=48. The output is the words for 1, then " ", the words for 12 and
    // " ", then "48,3" copied. "13.05,9" has no c: the dot becomes " ", the leading zero is
    // dropped and "5,9" is copied.
    const Digits a = ReadDigits(pos_);
    if (a.count > 2 || a.end >= n_ || t_[a.end] != u'.') return false;
    const Digits b = ReadDigits(a.end + 1);
    if (b.count != 2 || b.value > 59) return false;
    std::optional<Digits> c;
    std::size_t secondsStart = b.end + 1;
    if (b.end < n_ && t_[b.end] == u'.' && DigitAt(b.end + 1)) {
      c = ReadDigits(b.end + 1);
      if (c->count != 2 || c->value > 59) return false;
    }
    const Digits& seconds = c ? *c : b;
    std::size_t end = seconds.end;
    const bool fraction = end < n_ && t_[end] == u',' && DigitAt(end + 1);
    if (!c && !fraction) return false;  // "13.05" alone is a clock time
    if (fraction) end = ReadDigits(end + 1).end;
    if (NumberGoesOn(end)) return false;
    if (!c) secondsStart = a.end + 1;
    const std::size_t start = pos_;
    Say(start, a.end, Words(a.value));
    if (c) Say(a.end, secondsStart, u" " + TwoDigitWords(b.value) + u" ");
    else Say(a.end, secondsStart, u" ");
    // Seconds with decimals stay digits ("48,3" is read with "pilkku"), without a leading zero.
    if (fraction) {
      const std::size_t lead = t_[secondsStart] == u'0' ? 1 : 0;
      Say(secondsStart, secondsStart + lead, u"");
      Copy(secondsStart + lead, end);
    } else {
      Say(secondsStart, end, TwoDigitWords(seconds.value));
    }
    return true;
  }

  // Day numbers: "1.5.2026", "1.5.", "15.–17.12.", "15. joulukuuta", "9. ja 23. tammikuuta".
  bool TryDayList() {
    struct Day {
      std::size_t start, end;
      unsigned value;
    };
    std::vector<Day> days;
    std::vector<std::size_t> joins;  // where each following day starts
    std::size_t p = pos_;
    for (;;) {
      const Digits d = ReadDigits(p);
      // A day has one or two digits from 1 to 31 followed by a dot. When a later candidate fails,
      // the join that led to it is taken back, so the days read so far stand and the join text is
      // left unspoken.
      if (d.count == 0 || d.count > 2 || d.value < 1 || d.value > 31 || d.end >= n_ || t_[d.end] != u'.') {
        if (days.empty()) return false;
        joins.pop_back();  // the join led to no day
        break;
      }
      days.push_back({p, d.end + 1, d.value});
      p = d.end + 1;
      std::size_t q = SkipInlineSpaces(p);
      if (q < n_ && (IsDash(t_[q]) || t_[q] == u',')) {
        q = SkipInlineSpaces(q + 1);
      } else {
        bool joined = false;
        for (std::u16string_view joiner : {u"ja", u"tai"}) {
          // "ja" or "tai" joins only after at least one space (q > p), so "15.ja" does not join.
          // Dashes and commas may follow the dot directly.
          if (q > p && t_.compare(q, joiner.size(), joiner) == 0 && q + joiner.size() < n_ &&
              IsInlineSpace(t_[q + joiner.size()])) {
            q = SkipInlineSpaces(q + joiner.size());
            joined = true;
            break;
          }
        }
        if (!joined) break;
      }
      if (!DigitAt(q)) break;
      joins.push_back(q);
      p = q;
    }
    const std::size_t afterDays = days.back().end;
    // "15.–17.12.": days 15 and 17 are joined by the dash, and the "12." directly after them is
    // tried as a month number.
    if (DigitAt(afterDays)) return TryDate(days, joins, afterDays);
    // A month name after a space.
    const std::size_t nameStart = SkipInlineSpaces(afterDays);
    // A month name must be separated from the day by at least one space and is matched
    // case-sensitively, with no letter directly after it.
    if (nameStart == afterDays) return false;
    const MonthName* month = nullptr;
    for (const MonthName& m : rules_.MonthNames()) {
      const std::size_t end = nameStart + m.written.size();
      if (t_.compare(nameStart, m.written.size(), m.written) == 0 && (end >= n_ || !IsLetter(t_[end]))) {
        month = &m;
        break;
      }
    }
    if (!month) return false;
    SayDays(days, joins);
    // After SayDays the cursor sits at the end of the last day, so this copies the spaces before
    // the month name.
    Copy(pos_, nameStart);
    Say(nameStart, nameStart + month->written.size(), month->spoken);
    return true;
  }

  template <typename DayList>
  void SayDays(const DayList& days, const std::vector<std::size_t>& joins) {
    // Each join marks where the next day's digits begin, and the cursor is at the previous day's
    // end. The text between is replaced by " – " when it opens with a dash, else copied as it is.
    for (std::size_t i = 0; i < days.size(); ++i) {
      if (i > 0) {
        // A dash between days is said as a pause; "ja", "tai" and commas stay.
        std::size_t dash = SkipInlineSpaces(pos_);
        if (dash < n_ && IsDash(t_[dash])) Say(pos_, joins[i - 1], u" – ");
        else Copy(pos_, joins[i - 1]);
      }
      Say(days[i].start, days[i].end, OrdinalWords(days[i].value));
    }
  }

  template <typename DayList>
  bool TryDate(const DayList& days, const std::vector<std::size_t>& joins, std::size_t monthStart) {
    const Digits m = ReadDigits(monthStart);
    // The month needs at most two digits and a dot, and the rules must give a spoken form for its
    // number; otherwise the date is refused.
    if (m.count > 2 || m.end >= n_ || t_[m.end] != u'.') return false;
    const std::u16string& monthSpoken = rules_.MonthNumber(static_cast<int>(m.value));
    if (monthSpoken.empty()) return false;
    const std::size_t monthEnd = m.end + 1;
    std::optional<Digits> year;
    // A year is optional but must have exactly four digits that no number continues; a letter
    // straight after the month's dot rules out a date. "1.5.2026" becomes the ordinal of 1, the
    // month form and the words for 2026.
    if (DigitAt(monthEnd)) {
      year = ReadDigits(monthEnd);
      if (year->count != 4 || NumberGoesOn(year->end)) return false;
    } else if (monthEnd < n_ && IsLetter(t_[monthEnd])) {
      return false;
    }
    SayDays(days, joins);
    // The full stop of a date that ends the sentence still ends it.
    const bool endsText = !year && OnlySpacesFrom(monthEnd);
    Say(monthStart, monthEnd, u" " + monthSpoken + (endsText ? u"." : u""));
    if (year) Say(monthEnd, year->end, u" " + Words(year->value));
    return true;
  }

  // "3. sijalle" -> "kolmannelle sijalle": the ordinal takes the case of the word after it.
  bool TryOrdinalBeforeWord() {
    // Without a case analyser this rule is off. A number with a leading zero is not taken.
    if (!cases_ || t_[pos_] == u'0') return false;
    const Digits d = ReadDigits(pos_);
    if (d.count > 4 || d.end >= n_ || t_[d.end] != u'.') return false;
    const std::size_t wordStart = SkipInlineSpaces(d.end + 1);
    // At least one inline space must come before the word, and the word must start with a small
    // letter; a capitalised word is not taken.
    if (wordStart == d.end + 1 || wordStart >= n_ || !IsLetter(t_[wordStart]) || IsUpperLetter(t_[wordStart])) {
      return false;
    }
    const std::size_t wordEnd = WordEnd(wordStart);
    if (wordEnd < n_ && IsDigit(t_[wordEnd])) return false;
    const std::optional<CaseAndNumber> form = cases_->CaseOf(t_.substr(wordStart, wordEnd - wordStart));
    if (!form) return false;
    const std::u16string words = OrdinalWords(d.value, *form);
    if (words.empty()) return false;
    // Only the number and its dot are replaced; the spaces and the word are left for Run to copy
    // afterwards.
    Say(pos_, d.end + 1, words);
    return true;
  }

  // "1 200 000" -> "1200000": one number, as the engine reads it.
  bool TryThousands() {
    const Digits first = ReadDigits(pos_);
    if (first.count > 3) return false;
    std::vector<std::size_t> separators;
    std::size_t p = first.end;
    // Each group must be exactly three digits after a single separator. "1 200 000" copies "1",
    // "200" and "000" and drops both spaces; "1 2000" finds no group and returns false.
    while (p + 3 < n_ && IsGroupSeparator(t_[p]) && ReadDigits(p + 1).count == 3) {
      separators.push_back(p);
      p += 4;
    }
    if (separators.empty()) return false;
    Copy(pos_, first.end);
    for (std::size_t s : separators) {
      Say(s, s + 1, u"");
      Copy(s + 1, s + 4);
    }
    return true;
  }

  // The caller's text, read through this view only.
  std::u16string_view t_;
  std::size_t n_;
  const SpeechRules& rules_;
  IWordCaseAnalyser* cases_;
  PositionMap* map_;
  std::u16string out_;
  // The cursor only moves forward, through Copy and Say.
  std::size_t pos_ = 0;
  std::size_t lastTimeEnd_ = 0;
};

}  // namespace

std::u16string NormaliseFinnishText(std::u16string_view text, const SpeechRules& rules,
                                    IWordCaseAnalyser* cases, PositionMap* map) {
  // The map is reset so that it describes this text alone. A null map turns off position tracking,
  // and a null case analyser turns off the ordinal-before-word rule.
  if (map) *map = PositionMap();
  return Normaliser(text, rules, cases, map).Run();
}

}  // namespace rv
