// Test helpers: a scratch folder that removes itself, and issues packed by our own packer from a
// few identity fields.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/base/paths.h"
#include "core/pubfile/packer.h"

namespace rv::test {

// mkdtemp creates a uniquely named folder, and an empty root_ marks that it could not. The
// destructor removes the whole tree, passing an error_code so that it cannot throw. Copying is
// deleted so only one object ever removes the folder.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/ravika-library-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    root_ = made ? made : "";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // root + "/" + relative; the folders on the way are created.
  std::string Path(const std::string& relative) const {
    // Creates the folders leading to the file, but not the file itself.
    const std::string path = root_ + "/" + relative;
    CreateFolders(FolderOf(path));
    return path;
  }
  // Creates the whole path as a folder and returns it without a trailing slash.
  std::string Folder(const std::string& relative) const {
    const std::string path = root_ + "/" + relative;
    CreateFolders(path);
    return path;
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// Each issue has one article, so a spec needs only its identity fields. The date defaults to
// 2024-01-01 and the category to 1.
struct IssueSpec {
  IssueSpec(std::string name, std::string subtitle, std::string menuTitle = "Sisällys",
            uint16_t category = 1, uint16_t year = 2024, uint8_t month = 1, uint8_t day = 1)
      : name(std::move(name)),
        subtitle(std::move(subtitle)),
        menuTitle(std::move(menuTitle)),
        category(category),
        year(year),
        month(month),
        day(day) {}

  std::string name;
  std::string subtitle;
  std::string menuTitle;  // the main menu's title: the publication title
  uint16_t category;
  uint16_t year;
  uint8_t month;
  uint8_t day;
  std::string header;  // empty: the packer's usual header line
};

// Packs a single article under a single menu titled issue.menuTitle, creating the target folder
// first. The packer's error text is dropped, so a caller sees only the bool.
inline bool PackIssue(const std::string& path, const IssueSpec& issue) {
  ph::PackSource source;
  source.identity.kind = 1;
  source.identity.name = issue.name;
  source.identity.subtitle = issue.subtitle;
  source.identity.category = issue.category;
  source.identity.year = issue.year;
  source.identity.month = issue.month;
  source.identity.day = issue.day;
  source.header = issue.header;
  ph::PackArticle article;
  article.title = "Pääkirjoitus";
  article.parts = {"Tänään on hyvä päivä lukea."};
  source.articles.push_back(article);
  ph::PackMenu menu;
  menu.title = issue.menuTitle;
  menu.items.push_back(ph::PackItem{ph::PackItem::kArticle, 0, ""});
  source.menus.push_back(menu);
  std::string error;
  CreateFolders(FolderOf(path));
  return ph::PackPublication(source, path, error);
}

inline void WriteText(const std::string& path, const std::string& text) {
  CreateFolders(FolderOf(path));
  // Binary mode writes the text byte for byte with no newline translation. A write that fails goes
  // unreported.
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace rv::test
