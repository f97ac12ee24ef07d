/*
 * Gives the case and number of a Finnish word through libvoikko, which is opened with dlopen on
 * the first Available or CaseOf call. Both calls take m_lock. OpenLocked tries only once, and its
 * outcome (a handle or none) stays for the object's life. CaseOf consults a cache keyed by the
 * UTF-16 word before calling AnalyseLocked, which keeps a result only when every analysis of the
 * word agrees.
 */
#include "core/speech/word_case.h"

#include <dlfcn.h>
#include <libvoikko/voikko.h>

#include <cstring>

#include "core/base/text_convert.h"
#include "core/log/log.h"

namespace rv {

// The function pointers are resolved by name with dlsym and typed after the libvoikko header's
// declarations.
struct VoikkoCaseAnalyser::Api {
  decltype(&voikkoInit) init;
  decltype(&voikkoTerminate) terminate;
  decltype(&voikkoAnalyzeWordCstr) analyse;
  decltype(&voikko_free_mor_analysis) freeAnalysis;
  decltype(&voikko_mor_analysis_value_cstr) value;
  decltype(&voikko_free_mor_analysis_value_cstr) freeValue;
};

namespace {

constexpr std::size_t kCacheLimit = 4096;

// Maps libvoikko's SIJAMUOTO values to FinnishCase; any value not in the table gives nothing.
std::optional<FinnishCase> CaseNamed(const char* name) {
  struct Named {
    const char* name;
    FinnishCase value;
  };
  static const Named kCases[] = {
      {"nimento", FinnishCase::Nominative},   {"omanto", FinnishCase::Genitive},
      {"osanto", FinnishCase::Partitive},     {"olento", FinnishCase::Essive},
      {"tulento", FinnishCase::Translative},  {"sisaolento", FinnishCase::Inessive},
      {"sisaeronto", FinnishCase::Elative},   {"sisatulento", FinnishCase::Illative},
      {"ulkoolento", FinnishCase::Adessive},  {"ulkoeronto", FinnishCase::Ablative},
      {"ulkotulento", FinnishCase::Allative},
  };
  for (const Named& c : kCases) {
    if (std::strcmp(c.name, name) == 0) return c.value;
  }
  return std::nullopt;
}

}  // namespace

VoikkoCaseAnalyser::VoikkoCaseAnalyser(std::string library) : m_library(std::move(library)) {}

VoikkoCaseAnalyser::~VoikkoCaseAnalyser() {
  if (m_handle) m_api->terminate(static_cast<VoikkoHandle*>(m_handle));
  delete m_api;
  if (m_dl) dlclose(m_dl);
}

bool VoikkoCaseAnalyser::OpenLocked() {
  if (m_tried) return m_handle != nullptr;
  m_tried = true;
  m_dl = dlopen(m_library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_dl) {
    LogLine("Voikko-kirjastoa %s ei voitu avata: järjestysluvut luetaan kirjoitetussa muodossa\n",
            m_library.c_str());
    return false;
  }
  auto symbol = [this](const char* name) { return dlsym(m_dl, name); };
  // The table is copied to the heap only after every symbol has resolved and init has succeeded,
  // so m_api and m_handle are set together.
  Api api{};
  api.init = reinterpret_cast<decltype(api.init)>(symbol("voikkoInit"));
  api.terminate = reinterpret_cast<decltype(api.terminate)>(symbol("voikkoTerminate"));
  api.analyse = reinterpret_cast<decltype(api.analyse)>(symbol("voikkoAnalyzeWordCstr"));
  api.freeAnalysis = reinterpret_cast<decltype(api.freeAnalysis)>(symbol("voikko_free_mor_analysis"));
  api.value = reinterpret_cast<decltype(api.value)>(symbol("voikko_mor_analysis_value_cstr"));
  api.freeValue = reinterpret_cast<decltype(api.freeValue)>(symbol("voikko_free_mor_analysis_value_cstr"));
  if (!api.init || !api.terminate || !api.analyse || !api.freeAnalysis || !api.value || !api.freeValue) {
    LogLine("Voikko-kirjastosta %s puuttuu funktioita\n", m_library.c_str());
    return false;
  }
  const char* error = nullptr;
  VoikkoHandle* handle = api.init(&error, "fi", nullptr);
  if (!handle) {
    LogLine("Voikon suomen sanakirjaa ei voitu avata: %s\n", error ? error : "");
    return false;
  }
  m_api = new Api(api);
  m_handle = handle;
  return true;
}

bool VoikkoCaseAnalyser::Available() {
  std::lock_guard<std::mutex> guard(m_lock);
  return OpenLocked();
}

std::optional<CaseAndNumber> VoikkoCaseAnalyser::AnalyseLocked(const std::string& utf8) {
  voikko_mor_analysis** analyses = m_api->analyse(static_cast<VoikkoHandle*>(m_handle), utf8.c_str());
  if (!analyses) return std::nullopt;
  std::optional<CaseAndNumber> agreed;
  // An empty analysis list gives nothing: the loop does not run, and clear stays false.
  bool clear = analyses[0] != nullptr;
  for (voikko_mor_analysis** a = analyses; clear && *a; ++a) {
    char* caseName = m_api->value(*a, "SIJAMUOTO");
    char* number = m_api->value(*a, "NUMBER");
    std::optional<FinnishCase> found = caseName ? CaseNamed(caseName) : std::nullopt;
    if (!found || !number) {
      clear = false;
    } else {
      const CaseAndNumber form{*found, std::strcmp(number, "plural") == 0};
      // Readings that disagree, such as genitive singular and nominative plural, make the word
      // unclear; so does a reading that lacks its case or number.
      if (agreed && !(*agreed == form)) clear = false;
      agreed = form;
    }
    // Both values are freed in every iteration, including the one that ends the loop.
    if (caseName) m_api->freeValue(caseName);
    if (number) m_api->freeValue(number);
  }
  m_api->freeAnalysis(analyses);
  return clear ? agreed : std::nullopt;
}

std::optional<CaseAndNumber> VoikkoCaseAnalyser::CaseOf(std::u16string_view word) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (!OpenLocked() || word.empty()) return std::nullopt;
  const std::u16string key(word);
  if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
  std::optional<CaseAndNumber> result = AnalyseLocked(Utf16ToUtf8(word));
  // The whole cache is dropped at 4096 entries instead of evicting one. Unclear results are cached
  // too, so a word is analysed once per cache lifetime.
  if (m_cache.size() >= kCacheLimit) m_cache.clear();
  m_cache.emplace(key, result);
  return result;
}

VoikkoCaseAnalyser& SharedWordCaseAnalyser() {
  static VoikkoCaseAnalyser analyser;
  return analyser;
}

}  // namespace rv
