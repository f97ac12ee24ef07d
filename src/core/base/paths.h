// Folder and file-name helpers. Folders the program hands around end with '/', as the
// program's folder rules expect a trailing separator.
#pragma once

#include <string>
#include <string_view>

namespace rv {

// Folder of the running executable (/proc/self/exe), with a trailing '/'. RAVIKA_PROGRAM_DIR
// overrides it, so tests and tools can point the program at another set of data files.
std::string ProgramFolder();

// $HOME, or the password database's home when unset; no trailing '/'.
std::string HomeFolder();

// $XDG_DATA_HOME, default ~/.local/share; no trailing '/'.
std::string XdgDataHome();

// A path is relative when it does not start with '/'.
bool IsRelativePath(std::string_view path);

// Appends '/' unless the text is empty or already ends with one.
std::string WithTrailingSlash(std::string_view folder);

bool FileExists(const std::string& path);     // a regular file (or a link to one)
bool FolderExists(const std::string& path);
// Creates the folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);
// Size in bytes, or -1 when the file cannot be examined.
long long FileSize(const std::string& path);

// Last path component and the folder part with its trailing '/'.
std::string FileNameOf(std::string_view path);
std::string FolderOf(std::string_view path);

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& out);

}  // namespace rv
