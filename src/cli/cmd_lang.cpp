// Inspecting the language module: its strings, its marker and name, and the languages on offer.
// Without a file argument the module is found from the settings as the program's start finds it.
#include <cstdio>
#include <memory>
#include <string>

#include "cli/cli_command.h"
#include "core/lang/lang_list.h"
#include "core/lang/lang_module.h"
#include "core/lang/lang_resource.h"
#include "core/base/paths.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"
#include "core/settings/setting_access.h"

namespace rv::cli {
namespace {

// Line breaks, tabs and backslashes escaped so that every string stays on its own line.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  // Each character either becomes a two-character escape or passes through unchanged, so "a\tb"
  // prints as a, backslash, t, b. Backslash is escaped too, which keeps the output unambiguous: a
  // real backslash followed by n in the text prints as \\n, never as \n.
  for (char c : text) {
    switch (c) {
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out;
}

// The module file: the one named on the command line, or the one the settings lead to.
bool FindModuleFile(const Args& args, std::string& path, std::string& error) {
  // One optional FILE is the only argument the dump and check subcommands take, so two or more is
  // a usage error.
  if (args.size() > 1) {
    error = "usage: lang dump|check|list [FILE]";
    return false;
  }
  if (args.size() == 1) {
    path = args[0];
    return true;
  }
  // Without FILE, the settings file is established from the default locations and installed with
  // SetSettings before kLangFile is read. The path is then resolved against the program folder the
  // handler reports. A failure to establish the settings returns its message as the error.
  CRavikaSettingHandler& handler = CRavikaSettingHandler::Instance();
  EstablishResult established = EstablishSettingsFile(handler, DefaultSettingsLocations());
  if (!established.ok) {
    error = established.message;
    return false;
  }
  SetSettings(&handler);
  path = ResolveLangFilePath(GetSettingText(&handler, setting::kLangFile),
                             handler.GetProgramFolder());
  return true;
}

// The error comes either from FindModuleFile (usage or settings) or from the module's LastError.
// The caller passes it to Fail, so this function prints nothing itself.
bool LoadModule(const Args& args, LangModule& module, std::string& error) {
  std::string path;
  if (!FindModuleFile(args, path, error)) return false;
  if (!module.Load(path)) {
    error = module.LastError();
    return false;
  }
  return true;
}

int Dump(const Args& args) {
  LangModule module;
  std::string error;
  if (!LoadModule(args, module, error)) return Fail(error);
  // One line per string, with the numeric id, a tab and the escaped text. Because tabs inside the
  // text are escaped, the first tab always separates the id from the text.
  for (const auto& [id, text] : module.Strings())
    std::printf("%d\t%s\n", id, Escaped(text).c_str());
  return 0;
}

int Check(const Args& args) {
  LangModule module;
  std::string error;
  if (!LoadModule(args, module, error)) return Fail(error);
  bool marker = LangMarkerMatches(module);
  std::printf("module: %s\n", module.Path().c_str());
  std::printf("marker: %s\n", marker ? "ok" : "different");
  std::printf("name: %s\n", module.String(kLangDisplayNameStringId).c_str());
  std::printf("version: %s\n", LangVersionLine(module.Path()).c_str());
  std::printf("strings: %zu, menus: %zu, accelerator tables: %zu, tool bars: %zu, dialogs: %zu\n",
              module.Strings().size(), module.Menus().size(), module.AcceleratorTables().size(),
              module.ToolBars().size(), module.Dialogs().size());
  // The warning goes to standard error so standard output keeps only the report lines. The exit
  // status is 1 when the marker differs, even though the module loaded.
  if (!marker) std::fprintf(stderr, "%s\n", Escaped(LangMarkerWarning(module.Path())).c_str());
  return marker ? 0 : 1;
}

int List(const Args& args) {
  if (args.size() > 1) return Fail("usage: lang list [FOLDER]");
  // Without FOLDER the program folder is searched. An empty result is reported as a failure, not
  // as an empty list.
  std::string folder = args.empty() ? ProgramFolder() : args[0];
  auto languages = ListLangModules(folder);
  if (languages.empty()) return Fail("no language modules in " + folder);
  for (const auto& [name, path] : languages) std::printf("%s\t%s\n", name.c_str(), path.c_str());
  return 0;
}

int RunLang(const Args& args) {
  if (args.empty()) return Fail("usage: lang dump|check [FILE] | lang list [FOLDER]");
  // The subcommand word is dropped, and each handler checks its own argument count on the rest.
  Args rest(args.begin() + 1, args.end());
  if (args[0] == "dump") return Dump(rest);
  if (args[0] == "check") return Check(rest);
  if (args[0] == "list") return List(rest);
  return Fail("unknown lang command '" + args[0] + "'");
}

const Registrar kLang({"lang",
                       "lang dump [FILE] | lang check [FILE] | lang list [FOLDER]: the language "
                       "module's strings, its marker, name and version, the languages on offer",
                       RunLang});

}  // namespace
}  // namespace rv::cli
