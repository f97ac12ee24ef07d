// Fetching the update record from the download server with the synchronous connection.
#pragma once

#include <string>

#include "core/net/update_record.h"

namespace rv {

struct UpdateFetchOptions {
  std::string server;  // "host" or "host:port"; empty: nothing is fetched
  std::string caFile;  // extra trusted CA, or empty
  int timeoutMs = 10000;
};

// GET "/ravika/update.json" and parse it. False with a reason when the server is not set, cannot
// be reached, answers anything but 200, or sends something that is not a record.
bool FetchUpdateRecord(const UpdateFetchOptions& options, UpdateRecord& record, std::string& error);

// The options from the settings ([Nettilataus] Server and CAFile).
UpdateFetchOptions ReadUpdateFetchOptions(int timeoutMs);

}  // namespace rv
