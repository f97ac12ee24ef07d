// Where the program keeps its files: establishes the per-user folder and the settings file the
// way the program's start does (first start included), then prints the locations.
#include <cstdio>
#include <string>

#include "cli/cli_command.h"
#include "core/log/log.h"
#include "core/log/log_trim.h"
#include "core/bookmarks/old_bookmark_file.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"

namespace rv::cli {
namespace {

int RunWhere(const Args& args) {
  if (!args.empty()) return Fail("usage: where");
  CRavikaSettingHandler& handler = CRavikaSettingHandler::Instance();
  const SettingsLocations where = DefaultSettingsLocations();
  const EstablishResult established = EstablishSettingsFile(handler, where);
  if (!established.ok) return Fail(established.message);
  SetSettings(&handler);
  if (established.firstStart)
    TakeOverEarlierInstallation(handler, where, &RVBookmark::ConvertOldBookmarkFile);
  TrimLog();

  std::printf("program folder: %s\n", handler.GetProgramFolder().c_str());
  std::printf("per-user folder: %s\n", handler.GetUserFolder().c_str());
  std::printf("settings file: %s\n", handler.GetSettingsFile().c_str());
  std::printf("log file: %s\n", LogFilePath().c_str());
  if (established.firstStart)
    std::printf("first start: settings created from %sRavikaOletus.ini\n",
                handler.GetProgramFolder().c_str());
  return 0;
}

const Registrar where_command({"where", "where  (program folder, per-user folder, settings file)",
                               &RunWhere});

}  // namespace
}  // namespace rv::cli
