/*
 * Checks how an update record is read from JSON text and what decision is taken from it.
 * ParseUpdateRecord fills an UpdateRecord whose string fields are all optional and skips keys it
 * does not know. When it refuses the input, it writes an error and leaves latest empty, even if
 * latest was set before the call. DecideUpdate takes the record, the last version offered and
 * whether the check was started by hand. It returns a decision kind and whether the caller should
 * store latest as the new last offer; DecisionLine renders that decision as a short line.
 */
#include "core/net/update_record.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

// The unknown numeric key "muuta" is skipped. Parsing "{}" into the same record then clears latest
// and bulletin, so values from an earlier parse do not survive.
TEST(UpdateRecord, ParsesOptionalStrings) {
  UpdateRecord r;
  std::string error;
  ASSERT_TRUE(ParseUpdateRecord(
      R"({"latest":"2.01","required":"1.00","url":"https://x/a","sha256":"ab","description":"Uutta",)"
      R"("bulletin":"Tiedote","muuta":5})",
      r, error));
  EXPECT_EQ(r.latest, "2.01");
  EXPECT_EQ(r.required, "1.00");
  EXPECT_EQ(r.url, "https://x/a");
  EXPECT_EQ(r.sha256, "ab");
  EXPECT_EQ(r.description, "Uutta");
  EXPECT_EQ(r.bulletin, "Tiedote");
  ASSERT_TRUE(ParseUpdateRecord("{}", r, error));
  EXPECT_FALSE(r.latest);
  EXPECT_FALSE(r.bulletin);
  // With no description in the record, OfferDescription falls back to a fixed text.
  EXPECT_EQ(OfferDescription(r), "Ei lisätietoja");
}

TEST(UpdateRecord, RefusesWhatIsNotARecord) {
  // Each input fails for its own reason: empty text, not JSON, an array, a bare string, a number
  // where a string is needed, an array where a string is needed, and an unclosed object.
  const char* bad[] = {"", "not json", "[1,2]", "\"2.01\"", R"({"latest":2.01})", R"({"bulletin":["a"]})",
                       R"({"latest":"2.01")"};
  for (const char* b : bad) {
    UpdateRecord r;
    // latest is preset so the check below proves that a failed parse also resets the record.
    r.latest = "old";
    std::string error;
    EXPECT_FALSE(ParseUpdateRecord(b, r, error)) << b;
    EXPECT_FALSE(error.empty()) << b;
    EXPECT_FALSE(r.latest) << b;
  }
}

TEST(UpdateDecision, Table) {
  struct Case {
    const char* latest;    // null: absent
    const char* required;  // null: absent
    const char* lastOffered;
    bool manual;
    UpdateDecisionKind kind;
    bool store;
  };
  using K = UpdateDecisionKind;
  // In these rows a latest of 2.00 or below is never offered. storeLatest is true only for offers
  // made automatically, while a manual offer and a mandatory update leave the stored offer
  // unchanged. required forces kMandatory only when it matches latest, and a required newer than
  // latest gives kNone.
  const Case cases[] = {
      {nullptr, nullptr, "", true, K::kNone, false},
      {"2.00", nullptr, "", true, K::kNone, false},
      {"1.99", nullptr, "", false, K::kNone, false},
      // Byte-string order: 10.0 is older than 2.00, 2.10 newer.
      {"10.0", nullptr, "", false, K::kNone, false},
      {"2.10", nullptr, "", false, K::kOffer, true},
      // Offered once automatically; the manual check offers it again.
      {"2.01", nullptr, "", false, K::kOffer, true},
      {"2.01", nullptr, "2.01", false, K::kAlreadyOffered, false},
      {"2.01", nullptr, "2.01", true, K::kOffer, false},
      {"2.02", nullptr, "2.01", false, K::kOffer, true},
      // Mandatory at every start.
      {"2.01", "2.01", "2.01", false, K::kMandatory, false},
      {"2.01", "2.00", "2.01", false, K::kAlreadyOffered, false},
      {"2.00", "2.01", "", false, K::kNone, false},
  };
  for (const Case& c : cases) {
    UpdateRecord r;
    if (c.latest) r.latest = c.latest;
    if (c.required) r.required = c.required;
    // The trace names each row as latest/required/lastOffered, with "-" for a value that is
    // absent.
    SCOPED_TRACE(std::string(c.latest ? c.latest : "-") + "/" + (c.required ? c.required : "-") + "/" +
                 c.lastOffered + (c.manual ? " manual" : ""));
    const UpdateDecision d = DecideUpdate(r, c.lastOffered, c.manual);
    EXPECT_EQ(d.kind, c.kind);
    EXPECT_EQ(d.storeLatest, c.store);
  }
}

// DecisionLine gives "none", or the kind followed by the latest version.
TEST(UpdateDecision, Lines) {
  UpdateRecord r;
  EXPECT_EQ(DecisionLine(DecideUpdate(r, "", true)), "none");
  r.latest = "2.01";
  EXPECT_EQ(DecisionLine(DecideUpdate(r, "", true)), "offer 2.01");
  r.required = "2.01";
  EXPECT_EQ(DecisionLine(DecideUpdate(r, "", true)), "mandatory 2.01");
}

}  // namespace
}  // namespace rv
