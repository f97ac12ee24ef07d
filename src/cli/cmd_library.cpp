// Printing the library tree as the library window builds it, from folders named on the command
// line or from the settings' search folders and archive folder.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/cli_command.h"
#include "cli/cli_settings.h"
#include "core/lang/lang_module.h"
#include "core/library/library_builder.h"
#include "core/library/library_settings.h"
#include "core/library/library_tree_text.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"

namespace rv::cli {
namespace {

constexpr const char* kUsage = "usage: library [--archive DIR] [--flat] [--descending] [FOLDER...]";

// Folders are taken as full paths, as the settings hold them, so each issue shows where its
// file is.
std::string FullPath(const std::string& folder) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(folder, ec);
  return ec ? folder : full.lexically_normal().string();
}

int PrintLibrary(const Args& args) {
  LibraryBuildOptions options;
  std::string archive;
  bool archiveGiven = false, flat = false, descending = false;
  std::vector<std::string> folders;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--archive" && i + 1 < args.size()) {
      archive = FullPath(args[++i]);
      archiveGiven = true;
    } else if (a == "--flat") {
      flat = true;
    } else if (a == "--descending") {
      descending = true;
    } else if (!a.empty() && a[0] == '-') {
      return Fail(kUsage);
    } else {
      folders.push_back(FullPath(a));
    }
  }

  if (folders.empty()) {
    std::string error;
    if (!UseUserSettings(error)) return Fail(error);
    LoadLangModuleAtStart();
    if (!ReadLibraryBuildOptions(options, error)) return Fail(error);
    if (options.searchFolders.empty()) return Fail("no search folders in the settings");
  } else {
    LoadLangModuleAtStart();
    options.searchFolders = folders;
    options.archiveText = ArchiveItemText(LangString(kArchiveItemStringId));
  }
  if (archiveGiven) options.archiveFolder = archive;
  if (flat) options.advancedToc = false;
  if (descending) options.descending = true;

  LibraryTree tree;
  const LibraryBuildReport report = BuildLibraryTree(options, tree, nullptr);
  if (report.result != LibraryBuildResult::kOk) return Fail(report.message);
  std::fputs(FormatLibraryTree(tree, true).c_str(), stdout);
  return 0;
}

const Registrar kLibrary({"library", kUsage, PrintLibrary});

}  // namespace
}  // namespace rv::cli
