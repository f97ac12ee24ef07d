// Finnish newspaper text as the engine is given it: every rule with its expected spoken text,
// texts that must stay as written, the shipped rule file, what happens without the morphology
// library, and the map back to the written words.
#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/settings/setting_access.h"
#include "core/speech/char_names.h"
#include "core/speech/finnish_numerals.h"
#include "core/speech/speech_rules.h"
#include "core/speech/spoken_text.h"
#include "core/speech/text_normaliser.h"
#include "core/speech/word_case.h"
#include "core/speech/speech_test_support.h"

namespace rv {
namespace {

// Reads the rule file from the program folder and parses it. A read failure or any bad line fails
// the current test through EXPECT, but the function still returns whatever rules were parsed, so
// the remaining checks run against them.
SpeechRules ShippedRules() {
  std::string bytes;
  EXPECT_TRUE(ReadWholeFile(ProgramFolder() + "Puhesaannot.txt", bytes));
  SpeechRulesParseResult parsed = ParseSpeechRules(bytes);
  EXPECT_TRUE(parsed.badLines.empty()) << parsed.badLines.front();
  return std::move(parsed.rules);
}

// Each test gets its own copy of the shipped rules through the member initialiser. Every call
// through Spoken also checks the position map that comes with the spoken text.
class Normalising : public ::testing::Test {
 protected:
  // The cases below depend on the next word's grammatical case, so the whole suite needs the
  // shared analyser with its Finnish dictionary. The assertion message names the library and
  // dictionary that are missing.
  static void SetUpTestSuite() { ASSERT_TRUE(SharedWordCaseAnalyser().Available()) << "libvoikko with voikko-fi"; }
  // Converts to UTF-16 because the normaliser works on UTF-16. It then checks that the map spans
  // exactly the written and spoken texts in UTF-16 units. A rule that adds or drops characters
  // without recording them fails here, with the written text as the message.
  std::string Spoken(const std::string& text, IWordCaseAnalyser* cases) {
    PositionMap map;
    const std::u16string written = Utf8ToUtf16(text);
    const std::u16string spoken = NormaliseFinnishText(written, rules, cases, &map);
    EXPECT_EQ(map.SourceLength(), written.size()) << text;
    EXPECT_EQ(map.SpokenLength(), spoken.size()) << text;
    return Utf16ToUtf8(spoken);
  }
  // Uses the shared analyser that SetUpTestSuite checked.
  std::string Spoken(const std::string& text) { return Spoken(text, &SharedWordCaseAnalyser()); }

  SpeechRules rules = ShippedRules();
};

// Each entry pairs a written text with the exact spoken text. Two details are easy to miss. Race
// times keep seconds as digits and drop a leading zero, so "1.13.05,9" becomes "yksi kolmetoista
// 5,9". In "2. ja 3. sijalle" only the second ordinal is inflected, because "ja" gives no case.
TEST_F(Normalising, NewspaperTextIsSpokenAsAReaderSaysIt) {
  struct Case {
    const char* written;
    const char* spoken;
  };
  const Case cases[] = {
      // times
      {"Kokous alkaa klo 17.30.", "Kokous alkaa kello seitsemäntoista kolmekymmentä."},
      {"Ovet avataan 17.30–19.", "Ovet avataan seitsemäntoista kolmekymmentä – yhdeksäntoista."},
      {"Aukeaa kello 9 ja sulkeutuu klo 21.", "Aukeaa kello yhdeksän ja sulkeutuu kello kaksikymmentäyksi."},
      {"klo 9.05", "kello yhdeksän nolla viisi"},
      {"klo 10.00 ja 14.15", "kello kymmenen ja neljätoista viisitoista"},
      {"klo 9.10.", "kello yhdeksän kymmenen."},
      {"Kello on 6.15, ja satamassa on hiljaista.", "Kello on kuusi viisitoista, ja satamassa on hiljaista."},
      {"klo 9-11", "kello yhdeksän – yksitoista"},
      {"kello 9-15. Myynnissä", "kello yhdeksän – viisitoista. Myynnissä"},
      {"Suomen aika oli 1.12.48,3.", "Suomen aika oli yksi kaksitoista 48,3."},
      {"Saksa 1.13.05,9.", "Saksa yksi kolmetoista 5,9."},
      {"aika 13.05,9", "aika kolmetoista 5,9"},
      {"Norja 1.11.02,7", "Norja yksi yksitoista 2,7"},
      // dates
      {"Päivä on 1.5.2026.", "Päivä on ensimmäinen viidettä kaksituhattakaksikymmentäkuusi."},
      {"Päivä on 1.5.", "Päivä on ensimmäinen viidettä."},
      {"1.5. alkaen", "ensimmäinen viidettä alkaen"},
      {"Messut 15.–17.12. Helsingissä", "Messut viidestoista – seitsemästoista kahdettatoista Helsingissä"},
      {"Ravikan Sanomat 13.12.2026", "Ravikan Sanomat kolmastoista kahdettatoista kaksituhattakaksikymmentäkuusi"},
      {"31.10.1999", "kolmaskymmenesensimmäinen kymmenettä tuhatyhdeksänsataayhdeksänkymmentäyhdeksän"},
      // day numbers before a month name
      {"Tiistaina 15. joulukuuta", "Tiistaina viidestoista joulukuuta"},
      {"1. toukokuuta", "ensimmäinen toukokuuta"},
      {"15.-18. huhtikuuta", "viidestoista – kahdeksastoista huhtikuuta"},
      {"9. ja 23. tammikuuta", "yhdeksäs ja kahdeskymmeneskolmas tammikuuta"},
      {"20. jouluk.", "kahdeskymmenes joulukuuta"},
      // ordinals in the case of the next word
      {"3. sijalle", "kolmannelle sijalle"},
      {"15. päivänä", "viidentenätoista päivänä"},
      {"2. kerroksessa", "toisessa kerroksessa"},
      {"vuonna 10. kerran", "vuonna kymmenennen kerran"},
      {"1. luokan oppilaat", "ensimmäisen luokan oppilaat"},
      {"21. sijalla", "kahdennellakymmenennelläensimmäisellä sijalla"},
      {"2. kerros", "toinen kerros"},
      {"100. kerta", "sadas kerta"},
      {"3. luokkaa", "kolmatta luokkaa"},
      {"2. ja 3. sijalle", "2. ja kolmannelle sijalle"},  // "ja" has no case
      // thousands separators (a non-breaking space in the second)
      {"1 200 euroa", "1200 euroa"},
      {"2\u00a0500\u00a0000 asukasta", "2500000 asukasta"},
      {"3,5 prosenttia", "3,5 prosenttia"},
      // abbreviations
      {"mm. tämä", "muun muassa tämä"},
      {"Esim. tämä", "esimerkiksi tämä"},
      {"omenat, päärynät jne.", "omenat, päärynät ja niin edelleen."},
      {"ns. harmaa talous", "niin sanottu harmaa talous"},
      {"n. 50 henkeä", "noin 50 henkeä"},
      {"kirjat ym. tavarat", "kirjat ynnä muuta tavarat"},
      {"yms. asiat", "ynnä muuta sellaista asiat"},
      {"ks. s. 12", "katso sivu 12"},
      {"vrt. edellinen", "vertaa edellinen"},
      {"ts. ei", "toisin sanoen ei"},
      {"os. Kauppakatu 1", "osoite Kauppakatu 1"},
      {"puh. 040", "puhelin 040"},
      {"prof. Virtanen ja tri Salo", "professori Virtanen ja tohtori Salo"},
      {"toim. Liisa Aho", "toimittaja Liisa Aho"},
      {"hinta 5 €/kk", "hinta 5 €/kk"},
      {"3 kk ja 2 vk ja 5 pv", "3 kuukautta ja 2 viikkoa ja 5 päivää"},
      {"v. 2020", "vuonna 2020"},
      {"5 milj. euroa ja 2 mrd. dollaria", "5 miljoonaa euroa ja 2 miljardia dollaria"},
      {"su 20.12.", "sunnuntai kahdeskymmenes kahdettatoista."},
      {"Salo Oy ja Aho Oyj", "Salo osakeyhtiö ja Aho julkinen osakeyhtiö"},
      {"v. 200 eKr.", "vuonna 200 ennen Kristusta."},
  };
  // Streams the written text, so a failure names the case that broke.
  for (const Case& c : cases) EXPECT_EQ(Spoken(c.written), c.spoken) << c.written;
}

// None of these may be rewritten as a date, time or ordinal. Ambiguous case readings, names,
// malformed times and dates, addresses and part-words all stay as written.
TEST_F(Normalising, TextsThatStayAsWritten) {
  const char* const unchanged[] = {
      "versio 2.0",                      // a version number
      "Ottelu päättyi 4-1.",             // a score
      "palvelin 192.168.1.1 vastaa",     // an IP address
      "https://www.hs.fi/a/1.5.2026 ja www.yle.fi/uutiset/17.30",  // addresses
      "posti@lehti.fi 1.5.",             // an e-mail address (the date after it is its own)
      "3. suurin kaupunki",              // "suurin": two readings of different case
      "3. sijaa",                        // "sijaa": a noun or a verb
      "5. kerrosta",                     // "kerrosta": partitive or elative
      "1. Norja",                        // a name: never analysed
      "Hän tuli 3.",                     // nothing after the ordinal
      "v 2 ja s sivulla",                // abbreviations without their number
      "milj. euroa",                     // milj. with no number before it
      "Matti N. Virtanen",               // an initial is no abbreviation
      "sivu 12 345",                     // a three-digit group after two digits is one number
      "1.61.02,7",                       // no such race time
      "24.13.2026",                      // no 13th month
      "kello 25",                        // no 25th hour
      "esimerkiksi mm-kisat ja klopit",  // abbreviations only as whole words
      "puhelin 0400 123 456",
  };
  for (const char* text : unchanged) {
    const std::string spoken = Spoken(text);
    // Three entries still change in a narrower way. Digit groups are joined, giving "12 345" →
    // "12345", and only the trailing groups of the phone number join, giving "0400 123456". A date
    // after an e-mail address is read on its own. Every other entry must come back unchanged.
    if (std::string(text) == "sivu 12 345") {
      EXPECT_EQ(spoken, "sivu 12345");
    } else if (std::string(text) == "posti@lehti.fi 1.5.") {
      EXPECT_EQ(spoken, "posti@lehti.fi ensimmäinen viidettä.");
    } else if (std::string(text) == "puhelin 0400 123 456") {
      EXPECT_EQ(spoken, "puhelin 0400 123456");
    } else {
      EXPECT_EQ(spoken, text);
    }
  }
}

// A case the analysis cannot give (no library, no dictionary, or an unclear word) leaves the
// ordinal as written; the other rules still apply.
class NoCase : public IWordCaseAnalyser {
 public:
  // Gives no case for any word. It stands for an analyser that finds a word unclear or unknown.
  std::optional<CaseAndNumber> CaseOf(std::u16string_view) override { return std::nullopt; }
};

// The same sentence runs through three analysers that give no case. The ordinal "3." stays as
// written. The time and the day number before a month name are still spoken, because their output
// does not depend on analysis.
TEST_F(Normalising, WithoutTheMorphologyLibraryOrdinalsStayAsWritten) {
  // This library name cannot be loaded, so Available is false. The analyser must then behave as if
  // it has no answers.
  VoikkoCaseAnalyser missing("libvoikko-ei-ole.so.1");
  EXPECT_FALSE(missing.Available());
  NoCase unclear;
  // The null pointer checks that the normaliser accepts no analyser at all.
  for (IWordCaseAnalyser* cases : {static_cast<IWordCaseAnalyser*>(&missing), static_cast<IWordCaseAnalyser*>(&unclear),
                                   static_cast<IWordCaseAnalyser*>(nullptr)}) {
    EXPECT_EQ(Spoken("3. sijalle klo 17.30 ja 15. joulukuuta", cases),
              "3. sijalle kello seitsemäntoista kolmekymmentä ja viidestoista joulukuuta");
  }
}

// Checks the map back to the written text for every kind of rule in one sentence. The hour
// "seitsemäntoista" maps to "17", and "kolmekymmentä" maps to ".30", so the separating dot belongs
// to the minutes. An ordinal word takes its dot, as in "3.", and the joined "1200" maps to "1 200"
// including the space.
TEST_F(Normalising, EveryRuleKeepsTheWayBackToTheWrittenText) {
  const std::u16string written = u"Kokous klo 17.30 ja 3. sijalle 1.5.2026, esim. 1 200 €.";
  PositionMap map;
  const std::u16string spoken = NormaliseFinnishText(written, rules, &SharedWordCaseAnalyser(), &map);
  // Uses the first occurrence of the word, so each word looked up here appears only once in the
  // spoken text.
  auto writtenOf = [&](std::u16string_view word) {
    const std::size_t at = spoken.find(word);
    EXPECT_NE(at, std::u16string::npos) << Utf16ToUtf8(word);
    const SourceRange r = map.ToSourceRange(at, word.size());
    return Utf16ToUtf8(written.substr(r.start, r.length));
  };
  EXPECT_EQ(writtenOf(u"Kokous"), "Kokous");
  EXPECT_EQ(writtenOf(u"kello"), "klo");
  EXPECT_EQ(writtenOf(u"seitsemäntoista"), "17");
  EXPECT_EQ(writtenOf(u"kolmekymmentä"), ".30");
  EXPECT_EQ(writtenOf(u"kolmannelle"), "3.");
  EXPECT_EQ(writtenOf(u"sijalle"), "sijalle");
  EXPECT_EQ(writtenOf(u"ensimmäinen"), "1.");
  EXPECT_EQ(writtenOf(u"viidettä"), "5.");
  EXPECT_EQ(writtenOf(u"kaksituhattakaksikymmentäkuusi"), "2026");
  EXPECT_EQ(writtenOf(u"esimerkiksi"), "esim.");
  EXPECT_EQ(writtenOf(u"1200"), "1 200");
  // Punctuation that no rule touched maps to itself.
  EXPECT_EQ(writtenOf(u"€."), "€.");
}

// Cardinals from zero to the milliards. Millions and milliards are separate words, as in "kaksi
// miljoonaa viisisataatuhatta", while thousands join the rest, as in "tuhatsata".
TEST(FinnishNumerals, CardinalsAndOrdinalsInEveryCase) {
  EXPECT_EQ(Utf16ToUtf8(CardinalWords(0)), "nolla");
  EXPECT_EQ(Utf16ToUtf8(CardinalWords(17)), "seitsemäntoista");
  EXPECT_EQ(Utf16ToUtf8(CardinalWords(2026)), "kaksituhattakaksikymmentäkuusi");
  EXPECT_EQ(Utf16ToUtf8(CardinalWords(1100)), "tuhatsata");
  EXPECT_EQ(Utf16ToUtf8(CardinalWords(2500000)), "kaksi miljoonaa viisisataatuhatta");
  EXPECT_EQ(Utf16ToUtf8(CardinalWords(1000000001)), "miljardi yksi");
  // A number this large returns an empty string instead of words.
  EXPECT_EQ(CardinalWords(1000000000000), u"");

  using C = FinnishCase;
  struct Case {
    unsigned n;
    FinnishCase c;
    bool plural;
    const char* words;
  };
  // Ordinals in singular and plural cases. A compound ordinal inflects every part, for example 22
  // in the genitive: "kahdennenkymmenennentoisen". The teens put "toista" last, as in 12 partitive
  // "kahdettatoista".
  const Case cases[] = {
      {1, C::Nominative, false, "ensimmäinen"},  {2, C::Partitive, false, "toista"},
      {3, C::Genitive, false, "kolmannen"},      {4, C::Essive, false, "neljäntenä"},
      {5, C::Partitive, false, "viidettä"},      {6, C::Inessive, false, "kuudennessa"},
      {7, C::Elative, false, "seitsemännestä"},  {8, C::Illative, false, "kahdeksanteen"},
      {9, C::Adessive, false, "yhdeksännellä"},  {10, C::Ablative, false, "kymmenenneltä"},
      {11, C::Allative, false, "yhdennelletoista"}, {12, C::Partitive, false, "kahdettatoista"},
      {15, C::Essive, false, "viidentenätoista"}, {20, C::Translative, false, "kahdenneksikymmenenneksi"},
      {21, C::Nominative, false, "kahdeskymmenesensimmäinen"},
      {22, C::Genitive, false, "kahdennenkymmenennentoisen"},
      {100, C::Nominative, false, "sadas"},      {1000, C::Genitive, false, "tuhannennen"},
      {2026, C::Nominative, false, "kahdestuhanneskahdeskymmeneskuudes"},
      {1, C::Nominative, true, "ensimmäiset"},   {2, C::Genitive, true, "toisten"},
      {3, C::Partitive, true, "kolmansia"},      {5, C::Inessive, true, "viidensissä"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16ToUtf8(OrdinalWords(c.n, {c.c, c.plural})), c.words) << c.n;
  }
  // Both 0 and 10000 give an empty string through the one-argument call.
  EXPECT_EQ(OrdinalWords(0), u"");
  EXPECT_EQ(OrdinalWords(10000), u"");
}

// The analyser answers only when a word has a single reading. "suurin" has two readings, "ja" has
// no case, and an unknown word gives nothing.
TEST(MorphologyLibrary, TellsOneCaseOrNone) {
  VoikkoCaseAnalyser& voikko = SharedWordCaseAnalyser();
  ASSERT_TRUE(voikko.Available());
  const std::optional<CaseAndNumber> allative = voikko.CaseOf(u"sijalle");
  ASSERT_TRUE(allative.has_value());
  EXPECT_EQ(allative->grammaticalCase, FinnishCase::Allative);
  EXPECT_FALSE(allative->plural);
  EXPECT_FALSE(voikko.CaseOf(u"suurin").has_value());  // plural instructive or superlative
  EXPECT_FALSE(voikko.CaseOf(u"ja").has_value());
  EXPECT_FALSE(voikko.CaseOf(u"xqzvw").has_value());
  // A plural inessive reports its number as well as its case.
  EXPECT_EQ(voikko.CaseOf(u"kerroksissa")->plural, true);
}

// A byte-order mark, CRLF endings and a double tab between fields are accepted and do not shift
// line numbers. The bad lines are 5 (no tab), 6 (an unknown place word), 9 (a thirteenth month)
// and 11 (an unknown section). The pair under that section is not reported separately.
TEST(SpeechRulesFile, LinesSectionsAndTheirErrors) {
  const SpeechRulesParseResult parsed = ParseSpeechRules(
      "\xEF\xBB\xBF# kommentti\r\n"
      "[lyhenteet]\r\n"
      "esim.\tesimerkiksi\r\n"
      "v.\t\tvuonna\tennen_lukua\n"
      "ilman sarkainta\n"
      "x.\tiks\tjossain\n"
      "[kuukaudet]\n"
      "5\tviidettä\n"
      "13\tkolmastoista\n"
      "joulukuuta\tjoulukuuta\n"
      "[muut]\n"
      "a\tb\n");
  ASSERT_EQ(parsed.rules.Abbreviations().size(), 2u);
  // The third field "ennen_lukua" sets the BeforeNumber place of the abbreviation.
  EXPECT_EQ(parsed.rules.Abbreviations()[1].place, AbbreviationPlace::BeforeNumber);
  EXPECT_EQ(Utf16ToUtf8(parsed.rules.Abbreviations()[1].spoken), "vuonna");
  EXPECT_EQ(Utf16ToUtf8(parsed.rules.MonthNumber(5)), "viidettä");
  // Month 13 was rejected, so no text is stored for it.
  EXPECT_EQ(parsed.rules.MonthNumber(13), u"");
  ASSERT_EQ(parsed.rules.MonthNames().size(), 1u);
  ASSERT_EQ(parsed.badLines.size(), 4u);
  EXPECT_NE(parsed.badLines[0].find("rivi 5 "), std::string::npos) << parsed.badLines[0];
  EXPECT_NE(parsed.badLines[1].find("rivi 6 "), std::string::npos);
  EXPECT_NE(parsed.badLines[2].find("rivi 9 "), std::string::npos);
  EXPECT_NE(parsed.badLines[3].find("rivi 11 "), std::string::npos);
  // A rule line before any section header is itself an error.
  EXPECT_EQ(ParseSpeechRules("esim.\tesimerkiksi\n").badLines.size(), 1u);  // outside a section
}

// Collects every error message passed to the sink, so the test can count how many times errors
// were shown.
class RecordingSink : public ICharNameErrorSink {
 public:
  void ShowCharNameErrors(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

// The program's rules: read from the file, reloaded when it changes, errors shown once a load.
TEST(SpeechRulesFile, ReloadsWhenChangedAndShowsItsErrors) {
  const std::string path = ::testing::TempDir() + "Puhesaannot-reload.txt";
  // The temporary rule file starts with one valid abbreviation.
  std::ofstream(path, std::ios::trunc) << "[lyhenteet]\nesim.\tesimerkiksi\n";
  RecordingSink sink;
  SetCharNameErrorSink(&sink);
  SetSpeechRulesFile(path);
  // A name table that does not exist, so no character names change the spoken text.
  SetNameTableFile(::testing::TempDir() + "ei-nimia.txt");
  EXPECT_EQ(Utf16ToUtf8(SpokenText(u"esim. näin")), "esimerkiksi näin");
  // Waits over a second before rewriting, so the second write has a later file time than the
  // first.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  std::ofstream(path, std::ios::trunc) << "[lyhenteet]\nesim.\tesimerkiksi näin\nrikki\n";
  EXPECT_EQ(Utf16ToUtf8(SpokenText(u"esim. tämä")), "esimerkiksi näin tämä");
  // Exactly one message for the load. It names the file and the bad line.
  ASSERT_EQ(sink.messages.size(), 1u);
  EXPECT_NE(sink.messages[0].find("Puhesääntötiedostossa " + path + " on virheitä"), std::string::npos);
  EXPECT_NE(sink.messages[0].find("rivi 3"), std::string::npos);
  // A third call with the file unchanged must not show the errors again.
  SpokenText(u"esim. taas");
  EXPECT_EQ(sink.messages.size(), 1u);  // an unchanged file is not read again
  // Resets the global sink and both files, so later tests do not read these temporary files or
  // report into a destroyed sink.
  SetCharNameErrorSink(nullptr);
  SetSpeechRulesFile("");
  SetNameTableFile("");
}

// The dispatcher's text: the normaliser only for texts longer than one character and only
// while [Settings] Normalize is not 0; the character names after it, with one map through both.
TEST(SpokenTextOfTheDispatcher, NormalizeSettingAndNamesAfterTheNormaliser) {
  // Settings rooted at the program folder, so the shipped rule and name files are found. Normalize
  // is left unset and acts as on.
  test::MemorySettings settings(ProgramFolder());
  test::ScopedSettings scoped(&settings);
  const std::u16string written = u"klo 17.30 €";
  PositionMap map;
  const std::u16string spoken = SpokenText(written, &map);
  // The shipped names say the euro sign as " euroa ".
  EXPECT_EQ(Utf16ToUtf8(spoken), "kello seitsemäntoista kolmekymmentä  euroa ");
  EXPECT_EQ(map.SourceLength(), written.size());
  EXPECT_EQ(map.SpokenLength(), spoken.size());
  // The name's map range covers only the single written "€", so the map runs through both steps.
  const SourceRange euro = map.ToSourceRange(spoken.find(u"euroa"), 5);
  EXPECT_EQ(written.substr(euro.start, euro.length), u"€");
  // A one-character text skips the normaliser, and the digit has no name of its own.
  EXPECT_EQ(SpokenText(u"7"), u"7");
  // With Normalize off only the character names apply, so the time stays as written.
  PutSettingFlag(&settings, setting::kNormalize, false);
  EXPECT_EQ(Utf16ToUtf8(SpokenText(written)), "klo 17.30  euroa ");
}

}  // namespace
}  // namespace rv
