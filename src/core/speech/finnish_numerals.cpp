/*
 * Builds Finnish number words as UTF-16 strings. Cardinals are put together from groups of three
 * digits with BelowThousand; larger groups are named with miljoona and miljardi and separated by
 * spaces. An ordinal is first split into a list of OrdinalParts, one per inflecting piece.
 * AppendPart then adds to each stem the ending for the requested case and number, choosing a or ä
 * by that stem's own vowels.
 */
#include "core/speech/finnish_numerals.h"

#include <vector>

namespace rv {

namespace {

const char16_t* const kUnits[10] = {u"nolla", u"yksi", u"kaksi", u"kolme", u"neljä",
                                    u"viisi", u"kuusi", u"seitsemän", u"kahdeksan", u"yhdeksän"};

// Returns the words for 0 to 999 with no spaces, and an empty string for 0. For 215, hundreds give
// kaksisataa and the rest, 15, gives viisitoista. For 110, sata is followed by kymmenen.
std::u16string BelowThousand(unsigned n) {
  std::u16string out;
  const unsigned hundreds = n / 100, tens = n / 10 % 10, units = n % 10;
  if (hundreds == 1) out += u"sata";
  else if (hundreds > 1) out += std::u16string(kUnits[hundreds]) + u"sataa";
  const unsigned rest = n % 100;
  // 11 to 19 put -toista on the unit, so tens and units are not used separately here.
  if (rest == 10) out += u"kymmenen";
  else if (rest > 10 && rest < 20) out += std::u16string(kUnits[units]) + u"toista";
  else {
    if (tens > 1) out += std::u16string(kUnits[tens]) + u"kymmentä";
    if (units > 0) out += kUnits[units];
  }
  return out;
}

// One inflecting part of an ordinal. The "-s" ordinals (kolmas, viides, kymmenes, sadas...)
// share one set of endings on their stem; ensimmäinen and toinen share another.
struct OrdinalPart {
  const char16_t* stem;
  // Fixed parts take no ending at all.
  enum Kind { S, Inen, Fixed } kind;
};

const OrdinalPart kFirst{u"ensimmäi", OrdinalPart::Inen};
const OrdinalPart kSecond{u"toi", OrdinalPart::Inen};
const OrdinalPart kTeen{u"toista", OrdinalPart::Fixed};
const OrdinalPart kTen{u"kymmene", OrdinalPart::S};
const OrdinalPart kHundred{u"sada", OrdinalPart::S};
const OrdinalPart kThousand{u"tuhanne", OrdinalPart::S};
// The "-s" stems of 1 to 9 as they stand before -toista, -kymmenes, -sadas and -tuhannes.
const char16_t* const kMultiplierStems[10] = {nullptr,  u"yhde",     u"kahde",    u"kolma", u"neljä",
                                               u"viide", u"kuude", u"seitsemä", u"kahdeksa", u"yhdeksä"};

// Only called with d from 1 to 9; entry 0 of the stem table is null.
OrdinalPart Multiplier(unsigned d) { return {kMultiplierStems[d], OrdinalPart::S}; }
// The last digit of an ordinal: 1 and 2 are ensimmäinen and toinen, the rest "-s" ordinals.
OrdinalPart Unit(unsigned d) { return d == 1 ? kFirst : d == 2 ? kSecond : Multiplier(d); }

// For 15 the parts are viide then toista; for 20 they are kahde then kymmene. 0 adds nothing, so
// 100 and 1000 end on their hundred or thousand part.
void BelowHundredParts(unsigned n, std::vector<OrdinalPart>& parts) {
  if (n == 0) return;
  if (n < 10) parts.push_back(Unit(n));
  else if (n == 10) parts.push_back(kTen);
  else if (n < 20) {
    parts.push_back(Multiplier(n - 10));
    parts.push_back(kTeen);
  } else {
    parts.push_back(Multiplier(n / 10));
    parts.push_back(kTen);
    if (n % 10) parts.push_back(Unit(n % 10));
  }
}

// Vowel harmony is judged per part, so kolma takes a and neljä takes ä: kolmatta, neljättä.
bool BackVowels(std::u16string_view stem) {
  return stem.find_first_of(u"aouAOU") != std::u16string_view::npos;
}

// Endings after the stem, singular and plural, in FinnishCase order; 'A' stands for a or ä.
struct Endings {
  const char16_t* singular[11];
  const char16_t* plural[11];
};
const Endings kSEndings = {
    {u"s", u"nnen", u"ttA", u"ntenA", u"nneksi", u"nnessA", u"nnestA", u"nteen", u"nnellA",
     u"nneltA", u"nnelle"},
    {u"nnet", u"nsien", u"nsiA", u"nsinA", u"nsiksi", u"nsissA", u"nsistA", u"nsiin", u"nsillA",
     u"nsiltA", u"nsille"}};
const Endings kInenEndings = {
    {u"nen", u"sen", u"stA", u"senA", u"seksi", u"sessA", u"sestA", u"seen", u"sellA", u"seltA",
     u"selle"},
    {u"set", u"sten", u"siA", u"sinA", u"siksi", u"sissA", u"sistA", u"siin", u"sillA", u"siltA",
     u"sille"}};

// In the genitive singular, 15 gives viide+nnen followed by toista unchanged: viidennentoista. In
// the partitive, 1 gives ensimmäi+stA, and since ensimmäi has no a, o or u, A becomes ä:
// ensimmäistä.
void AppendPart(const OrdinalPart& part, CaseAndNumber form, std::u16string& out) {
  out += part.stem;
  if (part.kind == OrdinalPart::Fixed) return;
  const Endings& endings = part.kind == OrdinalPart::S ? kSEndings : kInenEndings;
  // The enum value indexes the ending arrays, so their order must match FinnishCase.
  const int index = static_cast<int>(form.grammaticalCase);
  const char16_t* ending = form.plural ? endings.plural[index] : endings.singular[index];
  const char16_t a = BackVowels(part.stem) ? u'a' : u'ä';
  for (; *ending; ++ending) out += *ending == u'A' ? a : *ending;
}

}  // namespace

std::u16string CardinalWords(std::uint64_t n) {
  constexpr std::uint64_t kMillion = 1000000, kBillion = 1000000000, kTrillion = 1000000000000;
  // From a trillion up, the result is empty.
  if (n >= kTrillion) return {};
  if (n == 0) return kUnits[0];
  std::u16string out;
  // A count of one stands alone (miljoona). A larger count is the count's own words, a space and
  // the plural: 2000000 gives kaksi miljoonaa.
  auto large = [&out](std::uint64_t count, const char16_t* one, const char16_t* many) {
    if (count == 0) return;
    if (!out.empty()) out += u' ';
    out += count == 1 ? std::u16string(one) : CardinalWords(count) + u" " + many;
  };
  large(n / kBillion, u"miljardi", u"miljardia");
  large(n / kMillion % 1000, u"miljoona", u"miljoonaa");
  // Below a million there are no spaces: 2026 gives kaksituhatta followed by kaksikymmentäkuusi.
  const unsigned below = static_cast<unsigned>(n % kMillion);
  if (below > 0) {
    if (!out.empty()) out += u' ';
    const unsigned thousands = below / 1000;
    if (thousands == 1) out += u"tuhat";
    else if (thousands > 1) out += BelowThousand(thousands) + u"tuhatta";
    out += BelowThousand(below % 1000);
  }
  return out;
}

std::u16string OrdinalWords(unsigned n, CaseAndNumber form) {
  if (n == 0 || n > 9999) return {};
  std::vector<OrdinalPart> parts;
  const unsigned thousands = n / 1000, hundreds = n / 100 % 10;
  // A multiplier stem is added only above 1: 1000 is tuhannes, 2000 is kahdestuhannes.
  if (thousands > 1) parts.push_back(Multiplier(thousands));
  if (thousands > 0) parts.push_back(kThousand);
  if (hundreds > 1) parts.push_back(Multiplier(hundreds));
  if (hundreds > 0) parts.push_back(kHundred);
  BelowHundredParts(n % 100, parts);
  std::u16string out;
  for (const OrdinalPart& part : parts) AppendPart(part, form, out);
  return out;
}

}  // namespace rv
