// Texts of the library window: the information text with the module version list, the search
// folders the library is built from.
#pragma once

#include <string>
#include <vector>

namespace rv {

// One line per module, each "prefix version\r\n": "Windows Ravika: " (the program itself,
// `programVersion` while its file is in the program folder), "RVMSAA: ", "RVLang: " (the
// FileVersion of the file the stored language setting names, taken as it stands), "Synte: ",
// "Synte2: ", "RVGenFn: ", "RVGlobal: ". Modules that are not separate files here, or that
// are missing, read "Unavailable".
std::string ModuleVersionList(const std::string& programFolder, const std::string& langFileSetting,
                              const std::string& programVersion);

// The library information: message 60211 with the count, two line breaks; with a selected
// publication message 60288 with its path and a line break; a line break; the open-window
// counts; the module version list.
std::string LibraryInfoText(int publicationCount, const std::string& selectedPath,
                            const std::string& windowCounts, const std::string& versionList);

// The folders to build the library from: the stored search folders. When none of them exists
// yet (a fresh installation), the program folder's shipped "samples/" stands in, so the first
// library is not empty; an empty list stays empty, since the user must then be asked.
std::vector<std::string> LibrarySearchFolders(const std::vector<std::string>& stored,
                                              const std::string& programFolder);

}  // namespace rv
