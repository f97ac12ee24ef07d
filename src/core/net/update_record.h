// The update record of the publisher's service ("/ravika/update.json" on the download server)
// and the decision the update check takes from it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rv {

// The program's own version text; versions are compared as byte strings, not as numbers.
inline constexpr const char* kProgramVersion = "2.00";
// Where the record lives on the download server.
inline constexpr const char* kUpdateRecordPath = "/ravika/update.json";

struct UpdateRecord {
  std::optional<std::string> latest;
  std::optional<std::string> required;
  std::optional<std::string> url;
  std::optional<std::string> sha256;
  std::optional<std::string> description;
  std::optional<std::string> bulletin;
};

// A JSON object whose fields "latest", "required", "url", "sha256", "description" and "bulletin"
// are optional strings; other fields are ignored. False with a reason for anything else (not
// JSON, not an object, a field that is not a string).
bool ParseUpdateRecord(std::string_view json, UpdateRecord& record, std::string& error);

enum class UpdateDecisionKind {
  kNone,            // no newer version
  kAlreadyOffered,  // newer, but this version was offered automatically once already
  kOffer,
  kMandatory,
};

struct UpdateDecision {
  UpdateDecisionKind kind = UpdateDecisionKind::kNone;
  std::string version;       // the latest version of an offer
  bool storeLatest = false;  // LatestUpdate is to be set to `version`
};

// `lastOffered` is [Settings] LatestUpdate; `manual` is the help menu's check.
UpdateDecision DecideUpdate(const UpdateRecord& record, std::string_view lastOffered, bool manual,
                            std::string_view current = kProgramVersion);

// One line for the command-line tool: "none", "offer VERSION" or "mandatory VERSION".
std::string DecisionLine(const UpdateDecision& decision);

// The offer dialog's heading and the key hint spoken after its text.
std::string OfferHeading(bool mandatory);
std::string OfferSpokenHint(bool mandatory);
// The record's description, or "Ei lisätietoja".
std::string OfferDescription(const UpdateRecord& record);

// The record names an installer and its SHA-256: only then can an installer ever be run.
bool HasVerifiableInstaller(const UpdateRecord& record);
// Said instead of a mandatory offer that could never be installed (no installer address or no
// digest): why, and that the program goes on with the version in use.
std::string UnverifiableMandatoryText(const UpdateRecord& record, std::string_view current = kProgramVersion);

}  // namespace rv
