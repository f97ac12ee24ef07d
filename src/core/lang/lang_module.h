// The process-wide language module: finding it from the settings, loading and installing it,
// the marker check, and the texts addressed by number that every module shows.
#pragma once

#include <memory>
#include <string>

#include "core/lang/lang_ids.h"
#include "core/lang/lang_resource.h"

namespace rv {

// Texts of the loaded language module, addressed by number. Empty when the module is not
// loaded or has no such string. Any thread may ask.
std::string LangString(int id);

// The installed module, or null before start-up has loaded one. Shared so that a reader on
// another thread keeps its module alive across a replacement.
std::shared_ptr<const LangModule> CurrentLangModule();
// Installs `module` for every later lookup and returns the one it replaces; shut-down puts
// the previous one back with the same call.
std::shared_ptr<const LangModule> SetLangModule(std::shared_ptr<const LangModule> module);

// The module's file name used when the setting names nothing usable.
inline constexpr const char* kDefaultLangFileName = "RVLang.Fin";
// The text the marker string (kLangMarkerStringId) must hold, compared without regard to case.
inline constexpr const char* kLangMarker = "RV1.01";

// Shown when the module cannot be loaded; the start ends after it.
inline constexpr const char* kLangLoadFailedMessage =
    "The language dll load failed!\r\nThe program will now exit!";

// The module file for the stored "Settings"/"LangFile" value: an absolute path that exists is
// used as it is (one that does not exist is logged); otherwise the value is taken inside the
// program folder, and when that is no file either, the program folder's RVLang.Fin.
std::string ResolveLangFilePath(const std::string& settingValue, const std::string& programFolder);

// True when string 60001 is "RV1.01" without regard to case.
bool LangMarkerMatches(const LangModule& module);
// The information text shown when the marker does not match, naming the module's path.
std::string LangMarkerWarning(const std::string& modulePath);

enum class LangStartResult {
  Loaded,          // loaded, installed, marker matches
  MarkerMismatch,  // loaded and installed; the user should see LangMarkerWarning(path)
  LoadFailed,      // nothing installed; show kLangLoadFailedMessage and end the start
};

struct LangStartOutcome {
  LangStartResult result = LangStartResult::LoadFailed;
  std::string path;   // the module file tried
  std::string error;  // the loader's error text when LoadFailed (also logged)
};

// Start-up: reads "Settings"/"LangFile" from Settings(), finds, loads and installs the module
// and checks its marker. Showing the messages is the caller's part.
LangStartOutcome LoadLangModuleAtStart();

}  // namespace rv
