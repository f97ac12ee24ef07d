// Finnish number words: cardinals in the nominative, and ordinals in any of the eleven common
// cases, singular or plural. A compound ordinal inflects every part ("viidentenätoista").
#pragma once

#include <cstdint>
#include <string>

namespace rv {

enum class FinnishCase {
  Nominative,   // nimento
  Genitive,     // omanto
  Partitive,    // osanto
  Essive,       // olento
  Translative,  // tulento
  Inessive,     // sisäolento
  Elative,      // sisäeronto
  Illative,     // sisätulento
  Adessive,     // ulko-olento
  Ablative,     // ulkoeronto
  Allative,     // ulkotulento
};

struct CaseAndNumber {
  FinnishCase grammaticalCase = FinnishCase::Nominative;
  bool plural = false;
  bool operator==(const CaseAndNumber&) const = default;
};

// "kaksituhattakaksikymmentäkuusi"; numbers below a trillion, empty beyond.
std::u16string CardinalWords(std::uint64_t n);
// "ensimmäinen", "viidentenätoista"; 1 to 9999, empty otherwise.
std::u16string OrdinalWords(unsigned n, CaseAndNumber form = {});

}  // namespace rv
