/*
 * Builds the spoken and displayed texts of the table-of-contents view from a TocTree, a
 * publication reader and plain values. Level announcements compare a node's path with the path
 * announced before. The information texts join language strings line by line. The archive helpers
 * propose a file name from the clock and scan a folder's publication files for a matching name and
 * subtitle. Nothing here keeps state between calls.
 */
#include "core/views/toc_texts.h"

#include <dirent.h>

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/book/book_sections.h"
#include "core/pubfile/val_reader.h"
#include "core/lang/lang_text.h"
#include "core/lang/lang_ids.h"

namespace rv {

std::vector<std::u16string> LevelAnnouncements(const TocTree& tree, int node, const std::vector<int>& previousPath) {
  std::vector<std::u16string> out;
  const std::vector<int> path = tree.PathTo(node);
  if (path.empty()) return out;
  // first counts the shared leading path: with previous [0,3,7], the new path [0,3,9] gives 2, so
  // only node 9 is announced; the new path [0,4,11] gives 1, so 4 and 11 are announced.
  size_t first = 0;
  while (first < path.size() && first < previousPath.size() && path[first] == previousPath[first]) ++first;
  // When the new path is a prefix of the previous one, first runs past its end; clamping keeps the
  // last node, so the selected item itself is still announced.
  if (first >= path.size()) first = path.size() - 1;
  for (size_t i = first; i < path.size(); ++i) {
    const TocNode& n = tree.Node(path[i]);
    // Articles carry a nonzero article number in data; menus carry 0 and are announced with their
    // level.
    if (n.data != 0) {
      out.push_back(u"Artikkeli: " + n.text);
    } else {
      out.push_back(Utf8ToUtf16(Format("Taso %d: ", n.level)) + n.text);
    }
  }
  return out;
}

std::u16string LocationSpeech(std::u16string_view documentTitle, std::u16string_view parentText,
                              std::u16string_view itemText) {
  std::u16string out = Utf8ToUtf16(LangText(kStrInPublication));
  out += documentTitle;
  out += Utf8ToUtf16(LangText(kStrInSection));
  out += parentText;
  out += u' ';
  out += itemText;
  return out;
}

std::string PublicationInfoText(const ph::CVsaValReader& reader) {
  // A sectioned book has its own info text and skips the publication facts below.
  if (const CSectionedBook* book = reader.Book()) return BookInfoText(*book);
  const ph::PublicationIdentity& id = reader.Identity();
  const int categoryText = id.category == 0 ? kStrNewspaper : id.category == 1 ? kStrMagazine : kStrOtherPublication;
  std::string out;
  auto line = [&out](const std::string& s) { out += s + "\n"; };
  line(LangText(kStrInfoTitle, {id.subtitle}));
  line(LangText(kStrInfoPublication, {id.name}));
  line(LangText(kStrInfoFullName, {reader.PublicationTitle()}));
  line(LangText(kStrInfoArticles, {std::to_string(reader.ArticleCount())}));
  line(LangText(kStrInfoDate, {Format("%d.%d.%d", id.day, id.month, id.year)}));
  line(LangText(kStrInfoClass, {LangText(categoryText)}));
  line(LangText(kStrInfoFiles, {std::to_string(id.dataFileCount + 1)}));
  line(LangText(kStrInfoFile, {reader.ControlPath()}));
  return out;
}

std::string ItemInfoText(const std::string& itemText, bool isBranch, bool expanded, int data, const ItemRect& rect) {
  std::string out = "Kohteen tiedot:\r\n" + itemText + "\r\n";
  if (isBranch) out += LangText(expanded ? kStrExpanded : kStrCollapsed) + "\r\n";
  if (data != 0) out += Format(" indeksi ) %d\r\n ", data);
  if (rect.visible) {
    out += Format(" Sijainti: %d %d %d %d \n ", rect.top, rect.left, rect.right, rect.bottom);
  } else {
    out += " Kohde ei näkyvissä!\r\n";
  }
  return out;
}

std::string ItemPositionText(const std::string& itemText, const ItemRect& rect) {
  if (!rect.visible) return itemText + "\r\n - ei ole näkyvissä!";
  return itemText + Format(" pos %d x %d x %d x %d ", rect.top, rect.left, rect.right, rect.bottom);
}

std::string ArchiveDefaultName(const std::tm& when) {
  // For example 13:05:10 gives 47110 seconds, which the %x below writes as b806.
  const int seconds = when.tm_hour * 3600 + when.tm_min * 60 + when.tm_sec;
  return Format("%02d%02d%02d%x.rvf", when.tm_year, when.tm_mon + 1, when.tm_mday, seconds);
}

bool ArchivePublicationExists(const std::string& folder, const std::string& name, const std::string& subtitle) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return false;
  bool found = false;
  // Every directory entry, including names that are not publications, is filtered before a reader
  // is loaded; the loop stops at the first match, and closedir still runs after the break.
  while (dirent* e = readdir(dir)) {
    const std::string file = WithTrailingSlash(folder) + e->d_name;
    if (!ph::IsPublicationFile(file) || !FileExists(file)) continue;
    ph::CVsaValReader reader;
    if (!reader.Load(file, true)) continue;
    const ph::PublicationIdentity& id = reader.Identity();
    if (EqualsNoCaseUtf8(ToUpperUtf8(id.name), name) && EqualsNoCaseUtf8(id.subtitle, subtitle)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace rv
