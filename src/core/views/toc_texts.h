// Texts of the table-of-contents view that need no window: the level announcements handed to
// an article window, the information texts, and the archive dialog's proposed file name.
#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "core/views/toc_tree.h"

namespace ph {
class CVsaValReader;
}

namespace rv {

// Announcements for opening `node`: from the first level where its path differs from
// `previousPath`, "Taso %d: " and the title of each menu, then "Artikkeli: " and the article's
// title. The same path again announces the article only.
std::vector<std::u16string> LevelAnnouncements(const TocTree& tree, int node, const std::vector<int>& previousPath);

// "Olet julkaisussa <title>, osastossa <parent> <item>" (messages 60116 and 60115).
std::u16string LocationSpeech(std::u16string_view documentTitle, std::u16string_view parentText,
                              std::u16string_view itemText);

// The publication information dialog's text, one fact a line.
std::string PublicationInfoText(const ph::CVsaValReader& reader);

// Where an item is drawn (absent when it is scrolled out of view).
struct ItemRect {
  bool visible = false;
  int top = 0, left = 0, right = 0, bottom = 0;
};
// The item information text of command 3079.
std::string ItemInfoText(const std::string& itemText, bool isBranch, bool expanded, int data, const ItemRect& rect);
// The diagnostic text of command 3075.
std::string ItemPositionText(const std::string& itemText, const ItemRect& rect);

// The archive dialog's proposed file name: "%02d%02d%02d%x.rvf" of the year - 1900, the month,
// the day and the seconds since midnight in hexadecimal.
std::string ArchiveDefaultName(const std::tm& when);
// Whether `folder` already holds a control file whose name and subtitle equal the given ones
// without regard to case.
bool ArchivePublicationExists(const std::string& folder, const std::string& name, const std::string& subtitle);

}  // namespace rv
