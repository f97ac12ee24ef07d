// Publications for tests, made by our own packer: sources from a few fields (ph::test), and
// whole issues for the library (rv::test).
#pragma once

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/pubfile/packer.h"
#include "support/temp_folder.h"

namespace ph::test {

using rv::test::TempFolder;

inline PackArticle Article(const std::string& title, std::vector<std::string> parts,
                           uint16_t dataFile = 0) {
  PackArticle a;
  a.title = title;
  a.parts = std::move(parts);
  a.dataFile = dataFile;
  return a;
}

inline PackItem ArticleItem(int index) { return PackItem{PackItem::kArticle, index, ""}; }
inline PackItem MenuItem(int index, const std::string& title = "") {
  return PackItem{PackItem::kSubmenu, index, title};
}

// A main menu with the given articles in order, identity filled in.
inline PackSource FlatSource(std::vector<PackArticle> articles,
                             PackEncoding encoding = PackEncoding::Utf8) {
  PackSource s;
  s.identity.kind = 1;
  s.identity.name = "Testilehti";
  s.identity.subtitle = "Testilehti 1.2.2026";
  s.identity.category = 1;
  s.identity.year = 2026;
  s.identity.month = 2;
  s.identity.day = 1;
  s.encoding = encoding;
  s.articles = std::move(articles);
  PackMenu main{"Pääsivu", {}};
  for (size_t i = 0; i < s.articles.size(); ++i) main.items.push_back(ArticleItem(int(i)));
  s.menus.push_back(main);
  return s;
}

inline void Pack(const PackSource& source, const std::string& path) {
  std::string error;
  ASSERT_TRUE(PackPublication(source, path, error)) << error;
}

inline std::string ReadAll(const std::string& path) {
  std::string bytes;
  rv::ReadWholeFile(path, bytes);
  return bytes;
}

}  // namespace ph::test

namespace rv::test {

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

// An issue's source: its identity and a main menu, without articles.
inline ph::PackSource IssueSource(const IssueSpec& issue) {
  ph::PackSource source;
  source.identity.kind = 1;
  source.identity.name = issue.name;
  source.identity.subtitle = issue.subtitle;
  source.identity.category = issue.category;
  source.identity.year = issue.year;
  source.identity.month = issue.month;
  source.identity.day = issue.day;
  source.header = issue.header;
  source.menus.push_back(ph::PackMenu{issue.menuTitle, {}});
  return source;
}

inline void AddArticle(ph::PackSource& source, const std::string& title, uint16_t dataFile = 0) {
  ph::PackArticle article;
  article.title = title;
  article.parts = {"Tänään on hyvä päivä lukea."};
  article.dataFile = dataFile;
  source.menus.front().items.push_back(ph::PackItem{ph::PackItem::kArticle, static_cast<int>(source.articles.size()), ""});
  source.articles.push_back(article);
}

inline bool PackSourceTo(const ph::PackSource& source, const std::string& path) {
  std::string error;
  CreateFolders(FolderOf(path));
  return ph::PackPublication(source, path, error);
}

// An issue of one article, "Pääkirjoitus", in the control file.
inline bool PackIssue(const std::string& path, const IssueSpec& issue) {
  ph::PackSource source = IssueSource(issue);
  AddArticle(source, "Pääkirjoitus");
  return PackSourceTo(source, path);
}

// An issue whose articles "Artikkeli 1"... live in `dataFiles` numbered data files (none: one
// article in the control file).
inline bool PackIssueWithData(const std::string& path, const IssueSpec& issue, int dataFiles) {
  ph::PackSource source = IssueSource(issue);
  for (int i = 0; i < std::max(1, dataFiles); ++i) {
    AddArticle(source, "Artikkeli " + std::to_string(i + 1), static_cast<uint16_t>(dataFiles > 0 ? i + 1 : 0));
  }
  return PackSourceTo(source, path);
}

inline void WriteText(const std::string& path, const std::string& text) {
  CreateFolders(FolderOf(path));
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace rv::test
