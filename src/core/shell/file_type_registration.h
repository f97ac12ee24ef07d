// Registration of the control-file type "Ravika.Julkaisu" (*.rvf) with the desktop, the
// freedesktop way: a shared-mime-info package, a .desktop entry that opens the file with this
// program, and the default-application line for the type. Paths come from the XDG folders.
#pragma once

#include <string>

namespace rv {

struct FileTypeLocations {
  std::string mimePackage;   // <data>/mime/packages/ravika-julkaisu.xml
  std::string mimeFolder;    // <data>/mime (for the cache update)
  std::string desktopFile;   // <data>/applications/ravika-julkaisu.desktop
  std::string mimeApps;      // <data>/applications/mimeapps.list
};

inline constexpr const char* kRvfMimeType = "application/x-ravika-julkaisu";
inline constexpr const char* kRvfTypeName = "Ravika.Julkaisu";
inline constexpr const char* kRvfDesktopName = "ravika-julkaisu.desktop";

// Locations under $XDG_DATA_HOME (default ~/.local/share).
FileTypeLocations DefaultFileTypeLocations();

// Writes the three files for `executable`; a file already holding the right content is left
// alone. Success means every needed write succeeded. When anything changed and
// update-mime-database is available, the user's mime cache is refreshed (its result ignored).
bool RegisterFileType(const FileTypeLocations& where, const std::string& executable);

// Removes the entry and the package, and the default line when it names this program.
// Always reports success.
bool UnregisterFileType(const FileTypeLocations& where);

// The .desktop file's Exec value: the program quoted as the desktop-entry rules ask, then %f.
std::string DesktopExecLine(const std::string& executable);

}  // namespace rv
