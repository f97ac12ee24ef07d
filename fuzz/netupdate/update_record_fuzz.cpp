// Feeds arbitrary bytes to what the download server and the settings file hand the update check
// and the password store: the update record, the decision taken from it, and a stored password.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/net/fetch_settings.h"
#include "core/net/update_record.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  rv::UpdateRecord record;
  std::string error;
  if (rv::ParseUpdateRecord(bytes, record, error)) {
    for (const bool manual : {false, true}) {
      const rv::UpdateDecision d = rv::DecideUpdate(record, record.required.value_or(""), manual);
      Check(d.kind == rv::UpdateDecisionKind::kNone || record.latest.has_value());
      rv::DecisionLine(d);
    }
  } else {
    Check(!error.empty());
  }
  std::string password;
  if (rv::DecipherPassword(bytes, "0123456789abcdef", password)) {
    std::string stored;
    Check(rv::EncipherPassword(password, "0123456789abcdef", stored));
    Check(password.find('\n') == std::string::npos);
  }
  return 0;
}
