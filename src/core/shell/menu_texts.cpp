/*
 * Builds the text and id of each recent-file and favourite menu item, cutting long titles and
 * paths by UTF-8 characters rather than bytes.
 */
#include "core/shell/menu_texts.h"

#include <algorithm>

#include "core/base/format.h"
#include "core/base/paths.h"

namespace rv {
namespace {

// "%.Ns" of the printf family counts bytes; menus cut by characters so that a UTF-8 title is
// never split inside a letter.
std::string CutChars(const std::string& s, size_t limit) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    // Only lead bytes are counted. The cut comes at the lead byte of character `limit + 1`: with a
    // limit of 2, "abc" becomes "ab".
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80 && chars++ == limit) return s.substr(0, i);
  }
  return s;
}

}  // namespace

std::vector<MenuItemText> RecentFileMenuItems(const std::vector<RecentEntryView>& entries,
                                              int recentFileCount) {
  const int limit = std::clamp(recentFileCount, 0, kMaxRecentMenuItems);
  const int shown = std::min<int>(limit, static_cast<int>(entries.size()));
  std::vector<MenuItemText> items;
  for (int i = 0; i < shown; ++i) {
    const RecentEntryView& e = entries[i];
    const std::string title = CutChars(e.title.empty() ? FileNameOf(e.path) : e.title, 100);
    const std::string path = CutChars(e.path, 260);
    // The tenth item gets the accelerator &0 because of `% 10`, and items from the eleventh on
    // have none.
    std::string text = i < 10 ? Format("&%d. %s (%s)", (i + 1) % 10, title.c_str(), path.c_str())
                              : Format("%s (%s)", title.c_str(), path.c_str());
    items.push_back({kFirstRecentFileId + i, std::move(text)});
  }
  // The placeholder takes the first recent id, so the menu always has at least one item.
  if (items.empty()) items.push_back({kFirstRecentFileId, kRecentPlaceholder});
  return items;
}

std::vector<MenuItemText> FavouriteMenuItems(const std::vector<std::string>& names) {
  std::vector<MenuItemText> items;
  // The count is capped by the size of the id range.
  const int count = std::min<int>(static_cast<int>(names.size()), kLastFavouriteId - kFirstFavouriteId + 1);
  for (int i = 0; i < count; ++i) {
    // Favourites are numbered from &0 to &9; the rest carry no accelerator.
    std::string text = i <= 9 ? Format("&%d %s", i, names[i].c_str()) : names[i];
    items.push_back({kFirstFavouriteId + i, std::move(text)});
  }
  return items;
}

}  // namespace rv
