/*
 * Assembles texts for the library window: the module version list, the information text around it,
 * and the choice of folders to build the library from.
 */
#include "core/library/library_info.h"

#include "core/lang/lang_list.h"
#include "core/lang/lang_module.h"
#include "core/base/format.h"
#include "core/base/paths.h"

namespace rv {

std::string ModuleVersionList(const std::string& programFolder, const std::string& langFileSetting,
                              const std::string& programVersion) {
  const std::string folder = WithTrailingSlash(programFolder);
  auto line = [](const char* prefix, const std::string& version) {
    return std::string(prefix) + (version.empty() ? std::string("Unavailable") : version) + "\r\n";
  };
  // The helper, speech and shared modules are built into the program on this system; their
  // separate files would carry no version the program can read.
  auto separateModule = [&](const char* prefix) { return line(prefix, std::string()); };
  std::string out;
  // The program's version is given only when a file named "ravika" exists in the program folder.
  out += line("Windows Ravika: ", FileExists(folder + "ravika") ? programVersion : std::string());
  out += separateModule("RVMSAA: ");
  // The language line comes whole from LangVersionLine; only the line break is added here.
  out += LangVersionLine(langFileSetting) + "\r\n";
  out += separateModule("Synte: ");
  out += separateModule("Synte2: ");
  out += separateModule("RVGenFn: ");
  out += separateModule("RVGlobal: ");
  return out;
}

std::string LibraryInfoText(int publicationCount, const std::string& selectedPath,
                            const std::string& windowCounts, const std::string& versionList) {
  std::string out = FormatLangText(LangString(kStrLibraryCount), {std::to_string(publicationCount)});
  out += "\r\n\r\n";
  // Without a selected path, this line is skipped but the next break stays, so the count is
  // followed by three line breaks.
  if (!selectedPath.empty()) out += FormatLangText(LangString(kStrSelectedPublication), {selectedPath}) + "\r\n";
  out += "\r\n";
  // Both texts are appended as they are; the caller supplies their line breaks.
  out += windowCounts;
  out += versionList;
  return out;
}

std::vector<std::string> LibrarySearchFolders(const std::vector<std::string>& stored,
                                              const std::string& programFolder) {
  // An empty list is returned as it is, so the caller can ask the user for folders.
  if (stored.empty()) return stored;
  for (const std::string& folder : stored) {
    // One existing folder is enough to keep the whole stored list, missing folders included.
    if (FolderExists(folder)) return stored;
  }
  const std::string samples = WithTrailingSlash(programFolder) + "samples/";
  // When samples/ is missing too, the stored list comes back even though none of its folders
  // exist.
  if (!FolderExists(samples)) return stored;
  return {samples};
}

}  // namespace rv
