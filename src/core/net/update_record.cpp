/*
 * Turns the update service's JSON text into an UpdateRecord and decides from it what the update
 * check does. ParseUpdateRecord fills the record, or empties it and gives the reason. DecideUpdate
 * then compares the record's versions with the running one as byte strings, and with the version
 * offered last. The remaining functions build the Finnish dialog texts and the command-line line
 * from the record and the decision.
 */
#include "core/net/update_record.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace rv {

namespace {

// Plain byte-string comparison, as the versions have always been compared: 2.10 is newer than
// 2.00, and 10.0 is older.
bool Newer(std::string_view a, std::string_view b) { return std::strcmp(std::string(a).c_str(), std::string(b).c_str()) > 0; }

// A missing or null field leaves `out` as it is and succeeds. Only a present value that is not a
// string fails, and the error names that field.
bool ReadField(const nlohmann::json& object, const char* name, std::optional<std::string>& out,
               std::string& error) {
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return true;
  if (!it->is_string()) {
    error = std::string("kenttä \"") + name + "\" ei ole teksti";
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

bool ParseUpdateRecord(std::string_view json, UpdateRecord& record, std::string& error) {
  // The record is emptied first, so a failed parse never leaves the caller's old values. The
  // fields go into a local record that is moved in only when all six have been read.
  record = UpdateRecord{};
  // With exceptions off and no callback, malformed text gives a discarded value instead of
  // throwing.
  const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) {
    error = "päivitystieto ei ole JSON-muotoinen";
    return false;
  }
  if (!doc.is_object()) {
    error = "päivitystieto ei ole JSON-objekti";
    return false;
  }
  UpdateRecord r;
  // Stops at the first field that is not a string, so `error` names only that one.
  if (!ReadField(doc, "latest", r.latest, error) || !ReadField(doc, "required", r.required, error) ||
      !ReadField(doc, "url", r.url, error) || !ReadField(doc, "sha256", r.sha256, error) ||
      !ReadField(doc, "description", r.description, error) || !ReadField(doc, "bulletin", r.bulletin, error)) {
    return false;
  }
  record = std::move(r);
  return true;
}

UpdateDecision DecideUpdate(const UpdateRecord& record, std::string_view lastOffered, bool manual,
                            std::string_view current) {
  UpdateDecision d;
  // No "latest", or a "latest" not byte-greater than `current`, gives kNone with an empty version.
  if (!record.latest || !Newer(*record.latest, current)) return d;
  d.version = *record.latest;
  const bool mandatory = record.required && Newer(*record.required, current);
  // An automatic check stays silent about a version it has already offered. For example, latest
  // "2.10", lastOffered "2.10", manual false and no newer "required" give kAlreadyOffered with
  // version "2.10".
  if (!mandatory && !manual && *record.latest == lastOffered) {
    d.kind = UpdateDecisionKind::kAlreadyOffered;
    return d;
  }
  d.kind = mandatory ? UpdateDecisionKind::kMandatory : UpdateDecisionKind::kOffer;
  // The setting is rewritten only when the version changes, so repeated manual offers of one
  // version do not store it again.
  d.storeLatest = *record.latest != lastOffered;
  return d;
}

std::string DecisionLine(const UpdateDecision& decision) {
  switch (decision.kind) {
    case UpdateDecisionKind::kOffer:
    // An already offered version prints as an ordinary offer.
    case UpdateDecisionKind::kAlreadyOffered:
      return "offer " + decision.version;
    case UpdateDecisionKind::kMandatory:
      return "mandatory " + decision.version;
    case UpdateDecisionKind::kNone:
      break;
  }
  return "none";
}

std::string OfferHeading(bool mandatory) {
  return mandatory ? "Ravikaohjelma on päivitettävä ennen käynnistystä.\n\n"
                   : "Ravikaohjelmaan on saatavilla päivitys.\n\n";
}

std::string OfferSpokenHint(bool mandatory) {
  return std::string("\nEnter päivittää, esk ") +
         (mandatory ? "lopettaa ravikaohjelman." : "ohittaa päivityksen. Päivitys lötyy jatkossa ohje-valikosta.");
}

std::string OfferDescription(const UpdateRecord& record) {
  return record.description ? *record.description : std::string("Ei lisätietoja");
}

bool HasVerifiableInstaller(const UpdateRecord& record) {
  return record.url && !record.url->empty() && record.sha256 && !record.sha256->empty();
}

std::string UnverifiableMandatoryText(const UpdateRecord& record, std::string_view current) {
  // Names the address when the URL is absent or empty, and otherwise the digest; an absent
  // "latest" leaves the version blank.
  const bool noUrl = !record.url || record.url->empty();
  return "Ravikaohjelmasta on julkaistu pakollinen päivitys " + record.latest.value_or(std::string()) +
         ", mutta päivitystiedoissa ei ole asennusohjelman " + (noUrl ? "osoitetta" : "tarkistussummaa") +
         ", joten päivitystä ei voi asentaa turvallisesti. Ravikaohjelma käynnistyy käytössä olevalla versiolla " +
         std::string(current) + ".";
}

}  // namespace rv
