// The languages a user can choose from, and the module's version line in the version list.
#pragma once

#include <map>
#include <string>

namespace rv {

// Display name -> full path of every loadable module "rvlang.*" in `folder` (the prefix is
// matched without regard to case, so "RVLang.Fin" is found). Files that do not load or have no
// display name (string 60229, cut to 128 characters) are skipped. Files are taken in name order
// and, of two with the same display name, the later one wins. A missing '/' is added to the folder.
std::map<std::string, std::string> ListLangModules(const std::string& folder);

// "RVLang: " + the FileVersion of the file the stored "Settings"/"LangFile" value names, taken
// as it stands (not resolved against the program folder); "RVLang: Unavailable" when the value
// is empty or the file gives no version.
std::string LangVersionLine(const std::string& settingValue);

}  // namespace rv
