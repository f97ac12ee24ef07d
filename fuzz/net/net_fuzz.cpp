// Feeds arbitrary server texts to what the network client takes from a server: the Location of
// an alias, the Date header and a list body. Whatever comes, a name it accepts stays inside the
// destination folder and a date it accepts is after 2002.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/net/fetch_run.h"
#include "core/net/net_names.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string path;
  std::string name;
  if (rv::ResolveLocation(text, "localhost", 8443, path, name)) {
    if (!rv::IsSafeFileName(name) || path.empty() || path.front() != '/') std::abort();
  }
  std::int64_t seconds = 0;
  if (rv::ParseServerDate(text, seconds) && seconds < 1041379200) std::abort();
  for (const std::string& word : rv::ParseListBody(text)) {
    if (!rv::IsSafeFileName(word) || word.find(".rvf") == std::string::npos) std::abort();
  }
  if (rv::PercentDecode(rv::PercentEncode(text)) != text) std::abort();
  return 0;
}
