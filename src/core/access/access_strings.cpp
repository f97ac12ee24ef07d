/*
 * Looks texts up by numeric id in a table built into the program, using a linear search over its
 * thirty entries. The second form also puts a number in place of each "%1".
 */
#include "core/access/access_strings.h"

#include <array>
#include <utility>

namespace rv {
namespace {

// The whole table; some entries are carried for completeness and nothing says them.
constexpr std::array<std::pair<int, const char16_t*>, 30> kTable{{
    {50001, u"valintaruutu"},
    {50002, u"painike"},
    {50003, u"yhdistelmäruutu"},
    {50004, u"syöttöruutu"},
    {50005, u"puunäkymä"},
    {50006, u" suljettu "},
    {50007, u" Ei kohteita "},
    {50008, u" Avattu "},
    {50009, u" Valittu "},
    {50010, u" Ei käytettävissä"},
    {50011, u" Ei valittua "},
    {50012, u" Kolmivaihepainike "},
    {50013, u" vierityspalkki "},
    {50014, u" listaruutu "},
    {50015, u" valikko avoinna"},
    {50016, u" valikkorivi "},
    {50017, u" taso %1 "},
    {50018, u" ei valittu "},
    {50019, u" kohdistettu "},
    {50020, u" valikko "},
    {50021, u"Puussa ei ole valintaa."},
    {50022, u"Valinta on liian laaja"},
    {50023, u"Tyhjä"},
    {50024, u"Poistutaan valikoista"},
    {50025, u"RVMSAA"},
    {50026, u"Työkalurivi painike"},
    {50027, u" Syslistview "},
    {50028, u" Kansioluettelo "},
    {50029, u"Alussa."},
    {50030, u"Lopussa."},
}};

}  // namespace

std::u16string AccessString(int id) {
  for (const auto& [key, text] : kTable) {
    if (key == id) return text;
  }
  return {};
}

// Each later search starts after the inserted digits, so they are never rescanned; for example,
// 50017 with 3 gives " taso 3 ". An unknown id gives an empty text.
std::u16string AccessString(int id, int number) {
  std::u16string text = AccessString(id);
  const std::string digits = std::to_string(number);
  // The digits and the minus sign are ASCII, so widening each char gives the same characters in
  // UTF-16.
  const std::u16string value(digits.begin(), digits.end());
  for (std::size_t at = text.find(u"%1"); at != std::u16string::npos; at = text.find(u"%1", at + value.size())) {
    text.replace(at, 2, value);
  }
  return text;
}

}  // namespace rv
