// The update check from the command line: reads the update record of the download server and
// prints the decision as one line ("none", "offer VERSION" or "mandatory VERSION"). Nothing is
// stored and nothing is downloaded.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/cli_command.h"
#include "core/net/update_fetch.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"

namespace rv::cli {
namespace {

constexpr const char* kUsage = "update --check [--server HOST[:PORT]] [--ca FILE] [--timeout MS]";

int RunUpdate(const Args& args) {
  bool check = false;
  bool serverGiven = false, caGiven = false;
  UpdateFetchOptions options;
  options.timeoutMs = 10000;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--check") {
      check = true;
    } else if (a == "--server" && hasValue) {
      options.server = args[++i];
      serverGiven = true;
    } else if (a == "--ca" && hasValue) {
      options.caFile = args[++i];
      caGiven = true;
    } else if (a == "--timeout" && hasValue) {
      options.timeoutMs = std::atoi(args[++i].c_str());
    } else {
      return Fail(std::string("usage: ") + kUsage);
    }
  }
  if (!check) return Fail(std::string("usage: ") + kUsage);
  if (!serverGiven || !caGiven) {
    CRavikaSettingHandler& handler = CRavikaSettingHandler::Instance();
    const EstablishResult established = EstablishSettingsFile(handler, DefaultSettingsLocations());
    if (!established.ok) return Fail(established.message);
    SetSettings(&handler);
    const UpdateFetchOptions stored = ReadUpdateFetchOptions(options.timeoutMs);
    if (!serverGiven) options.server = stored.server;
    if (!caGiven) options.caFile = stored.caFile;
  }
  UpdateRecord record;
  std::string error;
  if (!FetchUpdateRecord(options, record, error)) return Fail(error);
  std::printf("%s\n", DecisionLine(DecideUpdate(record, std::string(), true)).c_str());
  return 0;
}

const Registrar update_command({"update", kUsage, &RunUpdate});

}  // namespace
}  // namespace rv::cli
