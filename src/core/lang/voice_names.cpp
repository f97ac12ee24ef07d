/*
 * Turns engine voice names into Finnish names using two tables, one of languages and one of
 * regions or variants, where each row holds a code, an English name and the Finnish name.
 * FinnishVoiceName lower-cases the name, turns underscores into spaces and tries three forms in
 * turn. The first is the whole name as a code or English name. The second is a language followed
 * by comma-separated variants in parentheses. The third is a language code and a region code
 * joined by a dash. A name that fits none of these forms, or that has any part missing from the
 * tables, comes back in its original spelling.
 */
#include "core/lang/voice_names.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rv {
namespace {

// One table row: code and english are the lower-case keys a voice name is compared with, and
// finnish is what FinnishVoiceName returns for it.
struct Language {
  std::string_view code;
  std::string_view english;
  std::string_view finnish;
};

// The languages of the voices the engines ship, by code and English name.
constexpr Language kLanguages[] = {
    {"af", "afrikaans", "afrikaans"},   {"ar", "arabic", "arabia"},         {"az", "azerbaijani", "azeri"},
    {"be", "belarusian", "valkovenäjä"}, {"bg", "bulgarian", "bulgaria"},    {"bn", "bengali", "bengali"},
    {"bs", "bosnian", "bosnia"},        {"ca", "catalan", "katalaani"},     {"cmn", "chinese", "kiina"},
    {"cs", "czech", "tšekki"},          {"cy", "welsh", "kymri"},           {"da", "danish", "tanska"},
    {"de", "german", "saksa"},          {"el", "greek", "kreikka"},         {"en", "english", "englanti"},
    {"eo", "esperanto", "esperanto"},   {"es", "spanish", "espanja"},       {"et", "estonian", "viro"},
    {"eu", "basque", "baski"},          {"fa", "persian", "persia"},        {"fi", "finnish", "suomi"},
    {"fr", "french", "ranska"},         {"ga", "irish", "iiri"},            {"he", "hebrew", "heprea"},
    {"hi", "hindi", "hindi"},           {"hr", "croatian", "kroatia"},      {"hu", "hungarian", "unkari"},
    {"hy", "armenian", "armenia"},      {"id", "indonesian", "indonesia"},  {"is", "icelandic", "islanti"},
    {"it", "italian", "italia"},        {"ja", "japanese", "japani"},       {"ka", "georgian", "georgia"},
    {"kk", "kazakh", "kazakki"},        {"kl", "greenlandic", "grönlanti"}, {"ko", "korean", "korea"},
    {"ku", "kurdish", "kurdi"},         {"la", "latin", "latina"},          {"lb", "luxembourgish", "luxemburg"},
    {"lt", "lithuanian", "liettua"},    {"lv", "latvian", "latvia"},        {"mk", "macedonian", "makedonia"},
    {"ms", "malay", "malaiji"},         {"mt", "maltese", "malta"},         {"nb", "norwegian bokmål", "norja"},
    {"nl", "dutch", "hollanti"},        {"no", "norwegian", "norja"},       {"pl", "polish", "puola"},
    {"pt", "portuguese", "portugali"},  {"ro", "romanian", "romania"},      {"ru", "russian", "venäjä"},
    {"se", "northern sami", "pohjoissaame"}, {"sk", "slovak", "slovakki"},  {"sl", "slovenian", "sloveeni"},
    {"smj", "lule saami", "luulajansaame"}, {"sq", "albanian", "albania"},  {"sr", "serbian", "serbia"},
    {"sv", "swedish", "ruotsi"},        {"sw", "swahili", "swahili"},       {"ta", "tamil", "tamili"},
    {"th", "thai", "thai"},             {"tr", "turkish", "turkki"},        {"uk", "ukrainian", "ukraina"},
    {"ur", "urdu", "urdu"},             {"uz", "uzbek", "uzbekki"},         {"vi", "vietnamese", "vietnam"},
    {"yue", "cantonese", "kantoninkiina"}, {"zh", "chinese", "kiina"},
    {"am", "amharic", "amhara"},        {"an", "aragonese", "aragonia"},    {"as", "assamese", "assami"},
    {"ba", "bashkir", "baškiiri"},      {"bpy", "bishnupriya manipuri", "bišnuprija"}, {"chr", "cherokee", "cherokee"},
    {"cv", "chuvash", "tšuvassi"},      {"gn", "guarani", "guarani"},       {"gu", "gujarati", "gudžarati"},
    {"hak", "hakka chinese", "hakka"},  {"haw", "hawaiian", "havaiji"},     {"ht", "haitian creole", "haitin kreoli"},
    {"ia", "interlingua", "interlingua"}, {"io", "ido", "ido"},             {"jbo", "lojban", "lojban"},
    {"kn", "kannada", "kannada"},       {"kok", "konkani", "konkani"},      {"ky", "kyrgyz", "kirgiisi"},
    {"lfn", "lingua franca nova", "lingua franca nova"}, {"ltg", "latgalian", "latgalli"}, {"mi", "māori", "maori"},
    {"ml", "malayalam", "malajalam"},   {"mr", "marathi", "marathi"},       {"ne", "nepali", "nepali"},
    {"nog", "nogai", "nogai"},          {"om", "oromo", "oromo"},           {"or", "oriya", "orija"},
    {"pa", "punjabi", "pandžabi"},      {"pap", "papiamento", "papiamentu"}, {"piqd", "klingon", "klingon"},
    {"py", "pyash", "pyash"},           {"qdb", "lang belta", "belta"},     {"qu", "quechua", "ketšua"},
    {"quc", "k'iche'", "kitše"},        {"qya", "quenya", "quenya"},        {"sd", "sindhi", "sindhi"},
    {"si", "sinhala", "sinhala"},       {"sjn", "sindarin", "sindarin"},    {"te", "telugu", "telugu"},
    {"tk", "turkmen", "turkmeeni"},     {"tn", "setswana", "tswana"},       {"tt", "tatar", "tataari"},
    {"ug", "uyghur", "uiguuri"},
    // Whole names whose parentheses are no region.
    {"cmn", "chinese (mandarin, latin as english)", "mandariinikiina"},
    {"cmn-latn-pinyin", "chinese (mandarin, latin as pinyin)", "mandariinikiina (pinyin)"},
    {"yue", "chinese (cantonese)", "kantoninkiina"},
    {"yue", "chinese (cantonese, latin as jyutping)", "kantoninkiina (jyutping)"},
    {"fa-latn", "persian (pinglish)", "persia (latinalaisin kirjaimin)"},
    {"ga", "gaelic (irish)", "iiri"},   {"gd", "gaelic (scottish)", "gaeli"},
    {"grc", "greek (ancient)", "muinaiskreikka"}, {"nci", "nahuatl (classical)", "klassinen nahuatl"},
    {"my", "myanmar (burmese)", "burma"}, {"shn", "shan (tai yai)", "shan"},
    {"hy", "armenian (east armenia)", "armenia (Itä-Armenia)"},
    {"hyw", "armenian (west armenia)", "armenia (Länsi-Armenia)"},
    {"vi", "vietnamese (northern)", "vietnam (pohjoinen)"},
    {"vi-vn-x-central", "vietnamese (central)", "vietnam (keskinen)"},
    {"vi-vn-x-south", "vietnamese (southern)", "vietnam (eteläinen)"},
    {"en-gb-x-rp", "english (received pronunciation)", "englanti (brittiläinen yleiskieli)"},
    {"en-gb-x-gbclan", "english (lancaster)", "englanti (Lancaster)"},
    {"en-gb-x-gbcwmd", "english (west midlands)", "englanti (West Midlands)"},
    {"en-us-nyc", "english (america, new york city)", "englanti (New York)"},
};

// Regions and variants, by code and English name.
constexpr Language kRegions[] = {
    {"us", "america", "Amerikka"},       {"gb", "great britain", "Iso-Britannia"}, {"029", "caribbean", "Karibia"},
    {"scotland", "scotland", "Skotlanti"}, {"es", "spain", "Espanja"},            {"419", "latin america", "Latinalainen Amerikka"},
    {"pt", "portugal", "Portugali"},     {"br", "brazil", "Brasilia"},            {"be", "belgium", "Belgia"},
    {"ch", "switzerland", "Sveitsi"},    {"fr", "france", "Ranska"},              {"lv", "latvia", "Latvia"},
    {"fi", "finland", "Suomi"},          {"se", "sweden", "Ruotsi"},              {"de", "germany", "Saksa"},
    {"at", "austria", "Itävalta"},       {"ca", "canada", "Kanada"},              {"au", "australia", "Australia"},
};

// Lower-cases each byte and maps '_' to ' ', so "Northern_Sami" becomes "northern sami". In the
// default C locale, tolower changes only A-Z, so the bytes of a multi-byte UTF-8 character are
// left as they are.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

// Strips only spaces. After Lower this also removes underscores, but tabs and other white space
// stay and keep a name from matching.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A linear scan that returns the first row whose code or English name equals key. Later rows with
// the same key are never reached, so the first "cmn" row answers for both "chinese" and "cmn".
template <std::size_t N>
const Language* Find(const Language (&table)[N], std::string_view key) {
  for (const Language& l : table) {
    if (l.code == key || l.english == key) return &l;
  }
  return nullptr;
}

}  // namespace

std::string FinnishVoiceName(const std::string& name) {
  // Matching works on the lowered copy, while the original `name` is what every failure path
  // returns.
  const std::string lower = Lower(name);
  std::string_view whole = Trim(lower);
  // The whole name is tried first, e.g. "Finnish" or "fi". This also catches the rows whose
  // parentheses are part of the name, such as "chinese (cantonese)", before the parenthesis form
  // would split them.
  if (const Language* language = Find(kLanguages, whole)) return std::string(language->finnish);
  // "English (America)": the language and its variants in parentheses.
  if (const auto open = whole.find('('); open != std::string_view::npos && whole.back() == ')') {
    // Trace for "English (America)": it is lowered to "english (america)" and open is 8. The part
    // "english" finds "englanti" and the variant "america" finds "Amerikka", giving "englanti
    // (Amerikka)".
    const Language* language = Find(kLanguages, Trim(whole.substr(0, open)));
    // An unknown language before the parenthesis returns the name at once, without trying the dash
    // form.
    if (!language) return name;
    std::string out(language->finnish);
    // Takes the text strictly between '(' and the final ')'; the length size - open - 2 drops both
    // brackets. "english ()" leaves this empty, so the result is just "englanti".
    std::string_view variants = whole.substr(open + 1, whole.size() - open - 2);
    std::string said;
    while (!variants.empty()) {
      const auto comma = variants.find(',');
      // Each comma-separated part is trimmed. An empty part, as in "english (, america)", finds no
      // region and returns the name unchanged.
      const std::string_view part = Trim(variants.substr(0, comma));
      const Language* region = Find(kRegions, part);
      // One unknown variant rejects the whole name, so no half-translated text is returned.
      if (!region) return name;
      if (!said.empty()) said += ", ";
      said += region->finnish;
      // A last part without a comma ends the loop. A trailing comma also leaves nothing behind and
      // is ignored.
      variants = comma == std::string_view::npos ? std::string_view() : variants.substr(comma + 1);
    }
    return said.empty() ? out : out + " (" + said + ")";
  }
  // "en-us": a language code and a region code.
  if (const auto dash = whole.find('-'); dash != std::string_view::npos) {
    // Splits at the first dash only. "pt-br" gives "portugali (Brasilia)", but "en-gb-scotland"
    // looks up the region "gb-scotland", finds nothing and falls through to the unchanged name.
    const Language* language = Find(kLanguages, whole.substr(0, dash));
    const Language* region = Find(kRegions, whole.substr(dash + 1));
    if (language && region) return std::string(language->finnish) + " (" + std::string(region->finnish) + ")";
  }
  return name;
}

}  // namespace rv
