/*
 * Three formatters are tested here. Format follows printf. FormatInserts fills the numbered places
 * %1, %2 from a list and turns %% into %. FormatLangText puts list values into printf-style places
 * in order, without printf reading them.
 */
#include "core/base/format.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

TEST(Format, PrintfAndNumberedInserts) {
  EXPECT_EQ(Format("%s.%03d", "lehti", 7), "lehti.007");
  EXPECT_EQ(FormatInserts("Tiedosto %1 (%2) 100%%", {"a.rvf", "x"}), "Tiedosto a.rvf (x) 100%");
  // An insert number beyond the list gives nothing, so "%3" with one value leaves " puuttuu".
  EXPECT_EQ(FormatInserts("%3 puuttuu", {"a"}), " puuttuu");
}

TEST(Format, LanguageTextsTakeTheirValuesWithoutPrintf) {
  struct Case {
    const char* text;
    std::initializer_list<std::string_view> args;
    const char* out;
  } cases[] = {
      {"Kirjastossa on %d julkaisua.", {"7"}, "Kirjastossa on 7 julkaisua."},
      {"Valittu: %s", {"/a/%d.rvf"}, "Valittu: /a/%d.rvf"},
      {"%ld ja %5.2f", {"1", "2"}, "1 ja 2"},
      {"%ld ja %d", {"1"}, "1 ja "},
      {"%2 ennen %1", {"a", "b"}, "b ennen a"},
      {"100 %% valmis %u", {"3"}, "100 % valmis 3"},
      {"ei arvoa", {"5"}, "ei arvoa"},
      {"loppu %", {"5"}, "loppu %"},
  };
  // "%5.2f" is one place and takes "2" as it is. A value containing "%d" is not expanded again. A
  // missing value leaves its place empty, and a lone final "%" stays.
  for (const Case& c : cases) EXPECT_EQ(FormatLangText(c.text, c.args), c.out) << c.text;
}

}  // namespace
}  // namespace rv
