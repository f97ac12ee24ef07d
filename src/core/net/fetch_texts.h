// The download client's own message texts (30102..30156), compiled into the program.
#pragma once

#include <string>

namespace rv {

// The text of `id`, or an empty text for an unknown id. Inserts are %1, %2 (FormatInserts).
const char* FetchText(int id);

// The ids, by name, of the texts the run and the screen use.
namespace fetch_text {
inline constexpr int kFileNotFound = 30102;       // "Tiedostoa %1 ei löytynyt!"
inline constexpr int kAskCancel = 30104;          // "Haluatko keskeyttää haun?"
inline constexpr int kReadFailed = 30105;         // "InternetReadFile-funktio palautti virheen %1"
inline constexpr int kSize = 30106;               // "Koko: %1"
inline constexpr int kLoaded = 30107;             // "Ladattu: %1 %%"
inline constexpr int kFile = 30108;               // "Tiedosto: %1"
inline constexpr int kLoginFailed = 30109;        // "Kirjautuminen palvelimelle epäonnistui!"
inline constexpr int kUnexpectedAnswer = 30110;   // "Palvelimelta saatiin odottamaton vastaus!"
inline constexpr int kNoFileName = 30111;         // "Tallennettavan tiedoston nimeä ei saatu!"
inline constexpr int kCancelled = 30112;          // "Haku keskeytetty..."
inline constexpr int kWriteFailed = 30113;        // "Tiedostoon kirjoittaminen epäonnistui! ..."
inline constexpr int kSaved = 30114;              // "Tiedosto %1 on tallennettu!"
inline constexpr int kNoInternet = 30115;
inline constexpr int kInternetOpenFailed = 30116;
inline constexpr int kCannotReachServer = 30117;
inline constexpr int kSendFailed = 30118;
inline constexpr int kConnectFailed = 30119;
inline constexpr int kBadConnectionHandle = 30120;
inline constexpr int kOpenRequestFailed = 30121;
inline constexpr int kSetOptionFailed = 30122;
inline constexpr int kCreateFileFailed = 30123;   // "Tiedoston %1 luominen epäonnistui!"
inline constexpr int kDestinationFolder = 30126;  // "Kohdekansio: %1"
inline constexpr int kFetchingInfo = 30128;       // "Haetaan tiedoston tietoja"
inline constexpr int kSaving = 30129;             // "%1 - tallennetaan"
inline constexpr int kAskReplace = 30130;         // "Tiedosto %1 on jo olemassa.\nKorvataanko tiedosto?"
inline constexpr int kNotReplaced = 30131;        // "Tiedostoa %1 ei korvattu!"
inline constexpr int kHelpTextFailed = 30133;
inline constexpr int kNoPublicationFolder = 30137;
inline constexpr int kSavedCount = 30138;         // "Tallennettiin %1 tiedostoa."
inline constexpr int kClockSet = 30139;           // "Kellonaika asetettu."
inline constexpr int kServerLoginFailed = 30140;  // "Palvelimelle kirjautuminen epäonnistui, virhe: %1"
inline constexpr int kPublicationOf = 30141;      // "Julkaisu %1/%2"
inline constexpr int kBadContentType = 30146;     // "Virheellinen sisältötyyppi %1"
inline constexpr int kPatternNotFound = 30147;    // "Jokeria %1 ei löydetty."
inline constexpr int kTempReadFailedNet = 30149;
inline constexpr int kNothingSelected = 30156;
}  // namespace fetch_text

// Texts of the run that have no number.
inline constexpr const char* kScriptNotFoundText = "Scriptiä ei löydetty!";
// A Location the run will not follow (another server, or a name outside the folder).
inline constexpr const char* kRefusedLocationText = "Palvelimen osoittamaa osoitetta %1 ei hyväksytty.";
// No Server setting: where the user sets it (the fetch screen's button "As&etukset").
inline constexpr const char* kNoServerText =
    "Latauspalvelinta ei ole asetettu. Aseta se julkaisujen pikahaun Asetukset-painikkeella "
    "(Alt+E) Palvelin-kenttään.";
// A download that did not arrive whole; the copy already on the computer is left as it was.
inline constexpr const char* kCutShortText = "Tiedoston %1 lataus katkesi kesken, eikä sitä tallennettu.";
// Put before the technical text of a request the server left unanswered for the time-out.
inline constexpr const char* kNoAnswerText = "Palvelin ei vastannut ajoissa. ";

}  // namespace rv
