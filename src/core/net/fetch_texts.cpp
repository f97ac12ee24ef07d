/*
 * Maps message ids to texts compiled into the program by a linear search of a fixed table. The ids
 * are sparse and each one appears once. FetchText returns a pointer to a string literal that lives
 * for the whole run. For an id that is not listed it returns an empty text, so callers can format
 * the result without a null check. Inserts such as %1 and %2 are left in the text for the caller
 * to fill.
 */
#include "core/net/fetch_texts.h"

namespace rv {

namespace {

// Pairs one id with its text. The text is a literal, so no entry owns any memory.
struct FetchTextEntry {
  int id;
  const char* text;
};

// The 38 entries are kept in rising id order, though FetchText does not rely on that order. A new
// text needs an entry here and, if callers use it by name, a constant in fetch_text.
constexpr FetchTextEntry kTexts[] = {
    {30102, "Tiedostoa %1 ei löytynyt!"},
    {30104, "Haluatko keskeyttää haun?"},
    {30105, "InternetReadFile-funktio palautti virheen %1"},
    {30106, "Koko: %1"},
    {30107, "Ladattu: %1 %%"},
    {30108, "Tiedosto: %1"},
    {30109, "Kirjautuminen palvelimelle epäonnistui!"},
    {30110, "Palvelimelta saatiin odottamaton vastaus!"},
    {30111, "Tallennettavan tiedoston nimeä ei saatu!"},
    {30112, "Haku keskeytetty..."},
    {30113, "Tiedostoon kirjoittaminen epäonnistui! Virhe %1\nTiedosto: %2"},
    {30114, "Tiedosto %1 on tallennettu!"},
    {30115, "Internet-yhteyden luominen ei onnistu!  Virhekoodi: %1"},
    {30116, "InternetOpen-funktio epäonnistui. Virhekoodi: %1"},
    {30117, "Yhteyttä palvelimelle ei voitu muodostaa!"},
    {30118, "HTTPSendRequest-funktio epäonnistui, virhekoodi: %1"},
    {30119, "InternetConnect-funktio epäonnistui. Virhekoodi: %1"},
    {30120, "Yhteyskahva on virheellinen!"},
    {30121, "HTTPOpenRequest-funktio palautti virheen %1"},
    {30122, "InternetSetOption-funktio epäonnistui! Virhekoodi: %1"},
    {30123, "Tiedoston %1 luominen epäonnistui!"},
    {30126, "Kohdekansio: %1"},
    {30128, "Haetaan tiedoston tietoja"},
    {30129, "%1 - tallennetaan"},
    {30130, "Tiedosto %1 on jo olemassa.\nKorvataanko tiedosto?"},
    {30131, "Tiedostoa %1 ei korvattu!"},
    {30133, "Ohjetekstin lataus epäonnistui.\nVirhekoodi: %1"},
    {30137, "Julkaisukansiota ei löydetty.\nKäytän tallentamiseen oletuskansiota."},
    {30138, "Tallennettiin %1 tiedostoa."},
    {30139, "Kellonaika asetettu."},
    {30140, "Palvelimelle kirjautuminen epäonnistui, virhe: %1"},
    {30141, "Julkaisu %1/%2"},
    {30146, "Virheellinen sisältötyyppi %1"},
    {30147, "Jokeria %1 ei löydetty."},
    {30148, "Väliaikaistiedoston luonti ei onnistu."},
    {30149, "InternetReadFile funktio epäonnistui.  Virhekoodi: "},
    {30150, "Väliaikaistiedoston lukeminen ei onnistunut."},
    {30156,
     "Yhtään ladattavaa julkaisua ei ole valittu. Ruksaa haluamasi julkaisut valituiksi ja "
     "käynnistä haku sen jälkeen."},
};

}  // namespace

// Scans the entries in order and returns at the first match, so a duplicated id would hide its
// later text.
const char* FetchText(int id) {
  for (const FetchTextEntry& e : kTexts) {
    if (e.id == id) return e.text;
  }
  return "";
}

}  // namespace rv
