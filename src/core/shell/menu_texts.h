// Texts and ids of the menu items the program rebuilds itself: the recent-files items of the
// file menu and the favourites (bookmark) items.
#pragma once

#include <string>
#include <vector>

#include "core/shell/command_ids.h"

namespace rv {

constexpr int kMaxRecentMenuItems = 16;
inline constexpr const char* kRecentPlaceholder = "(Viimeksi käytetyt)";

struct MenuItemText {
  int id;
  std::string text;
};

struct RecentEntryView {
  std::string title;
  std::string path;
};

// The items for min(recentFileCount cut to 16, entries) entries; the placeholder item when
// none is shown. An empty title shows the file-name part of the path.
std::vector<MenuItemText> RecentFileMenuItems(const std::vector<RecentEntryView>& entries,
                                              int recentFileCount);

// One item per bookmark name, ids from 1125, at most 60.
std::vector<MenuItemText> FavouriteMenuItems(const std::vector<std::string>& names);

}  // namespace rv
