/*
 * Reads the download server and CA file from the settings and fetches the update record over a
 * synchronous CFetchConnection. It opens the server, GETs the record path and requires status 200.
 * It then reads the body in blocks, up to a size cap, and hands it to ParseUpdateRecord.
 */
#include "core/net/update_fetch.h"

#include "core/base/format.h"
#include "core/net/fetch_connection.h"
#include "core/settings/ravika_reg.h"

namespace rv {

namespace {

// A record is a few lines; anything much larger is not one.
constexpr std::size_t kMaxRecordBytes = 1 << 20;

}  // namespace

UpdateFetchOptions ReadUpdateFetchOptions(int timeoutMs) {
  const CRavikaReg reg;
  UpdateFetchOptions o;
  o.server = reg.GetText(setting::kServer, SettingReader::Fetching);
  // The CA path has the home folder expanded before use.
  o.caFile = ExpandHomeFolder(reg.GetText(setting::kCAFile));
  o.timeoutMs = timeoutMs;
  return o;
}

bool FetchUpdateRecord(const UpdateFetchOptions& options, UpdateRecord& record, std::string& error) {
  if (options.server.empty()) {
    error = "Latauspalvelinta ei ole asetettu.";
    return false;
  }
  CFetchConnection connection;
  connection.SetTimeout(options.timeoutMs);
  connection.SetCaFile(options.caFile);
  if (!connection.Open(options.server, "/") ||
      !connection.Get(kUpdateRecordPath, FetchRequestKind::Check, false)) {
    error = connection.ErrorText();
    return false;
  }
  if (connection.Status() != 200) {
    error = Format("Palvelin vastasi päivitystiedon pyyntöön tilalla %d.", connection.Status());
    return false;
  }
  std::string body;
  char block[16384];
  for (;;) {
    std::size_t got = 0;
    if (!connection.Read(block, sizeof block, got)) {
      error = connection.ErrorText();
      return false;
    }
    if (got == 0) break;
    body.append(block, got);
    // The cap is checked after each append, so reading stops once the body passes 1048576 bytes; a
    // body of exactly that size is still parsed.
    if (body.size() > kMaxRecordBytes) {
      error = "Päivitystieto on liian suuri.";
      return false;
    }
  }
  return ParseUpdateRecord(body, record, error);
}

}  // namespace rv
