// The grammatical case of a Finnish word, from libvoikko's morphological analysis. The library is
// opened at run time: without it, or without its Finnish dictionary, no case is known and the
// ordinals that would need one stay as written.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/speech/finnish_numerals.h"

namespace rv {

class IWordCaseAnalyser {
 public:
  virtual ~IWordCaseAnalyser() = default;
  // The case and number of `word` when every reading of it agrees on one; nothing otherwise.
  virtual std::optional<CaseAndNumber> CaseOf(std::u16string_view word) = 0;
};

class VoikkoCaseAnalyser : public IWordCaseAnalyser {
 public:
  // `library` is the shared object to open ("libvoikko.so.1").
  explicit VoikkoCaseAnalyser(std::string library = "libvoikko.so.1");
  ~VoikkoCaseAnalyser() override;
  VoikkoCaseAnalyser(const VoikkoCaseAnalyser&) = delete;
  VoikkoCaseAnalyser& operator=(const VoikkoCaseAnalyser&) = delete;

  // Whether the library and its Finnish dictionary could be opened (tried on first use).
  bool Available();
  std::optional<CaseAndNumber> CaseOf(std::u16string_view word) override;

 private:
  struct Api;
  bool OpenLocked();
  std::optional<CaseAndNumber> AnalyseLocked(const std::string& utf8);

  std::mutex m_lock;  // the library's handle is not safe to share between threads
  std::string m_library;
  bool m_tried = false;
  void* m_dl = nullptr;
  void* m_handle = nullptr;
  Api* m_api = nullptr;
  std::unordered_map<std::u16string, std::optional<CaseAndNumber>> m_cache;
};

// The program's analyser.
VoikkoCaseAnalyser& SharedWordCaseAnalyser();

}  // namespace rv
