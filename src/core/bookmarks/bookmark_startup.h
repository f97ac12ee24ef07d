// Finding and loading the bookmark file when the program starts and each time the favourites
// menu opens.
#pragma once

#include <string>

#include "core/bookmarks/bookmarks.h"
#include "core/settings/setting_handler.h"

namespace RVBookmark {

// Where a very old installation kept its settings, which may name a bookmark file of its own.
inline constexpr const char* kOldPlaceSettingsFile = "/etc/ravika.ini";

// [Bookmarks] File: a relative value is taken inside the per-user folder, and an empty value
// names "bookmarks.dat" there (the value would otherwise name the folder itself).
std::string ResolveBookmarkFile(rv::ISettingHandler& settings);

// The whole sequence: resolve the path (clearing a value whose folder is gone), copy the old
// place's bookmark file when ours is missing (never overwriting), then, when [Bookmarks] Load
// is on, load with [Bookmarks] MaxCount and save at once so that bookmarks of deleted
// publications leave the file too. The result is the load's; true when loading is off.
bool LoadBookmarksAtStartup(CBookmarks& store, rv::ISettingHandler& settings,
                            const std::string& oldPlaceSettingsFile = kOldPlaceSettingsFile);

}  // namespace RVBookmark
