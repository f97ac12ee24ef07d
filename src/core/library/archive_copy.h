// Copying or moving a publication, with its data files, into a folder of the archive.
#pragma once

#include <string>

namespace rv {

// Whether `folder` is the archive folder or lies below it. Both are taken as canonical paths
// (links and "..", a trailing '/' resolved), so a name that only looks inside does not count.
bool IsInsideArchiveFolder(const std::string& folder, const std::string& archiveFolder);

// Copies a publication, its control file and the data files beside it ("NAME.001", ...), into
// `folder` under their own names, replacing files of those names; with `move` moves them there
// instead, which never replaces an existing file and then fails. All or nothing: a failure
// part-way removes what was put into `folder` and leaves the source whole. False with `error`
// telling why.
bool CopyIntoArchive(const std::string& controlPath, const std::string& folder, bool move,
                     std::string& error);

}  // namespace rv
