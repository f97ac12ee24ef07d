// Copying or moving a publication's control file into a folder of the archive.
#pragma once

#include <string>

namespace rv {

// Whether `folder` is the archive folder or lies below it. Both are taken as canonical paths
// (links and "..", a trailing '/' resolved), so a name that only looks inside does not count.
bool IsInsideArchiveFolder(const std::string& folder, const std::string& archiveFolder);

// Copies the control file (only it, under its own file name) into `folder`, replacing a file
// of that name; with `move` moves it there instead, which never replaces an existing file and
// then fails. A copy is written to a temporary file first, so a failed copy leaves any earlier
// file whole. False with `error` telling why.
bool CopyIntoArchive(const std::string& controlPath, const std::string& folder, bool move,
                     std::string& error);

}  // namespace rv
