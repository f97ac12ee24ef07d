// Publications for tests, made by our packer in a temporary folder that is removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/pubfile/packer.h"

namespace ph::test {

// Owns a fresh folder under the system temporary directory and removes it, with everything in it,
// when the object is destroyed. Copying is deleted, so only one object removes the folder.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rvpub_XXXXXX").string();
    // If mkdtemp fails, path_ stays empty. File then returns bare names, and the destructor
    // removes nothing.
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern + "/";
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  // path_ ends in a slash, so file names are simply appended to it.
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// dataFile 0 keeps the text in the control file itself.
inline PackArticle Article(const std::string& title, std::vector<std::string> parts,
                           uint16_t dataFile = 0) {
  PackArticle a;
  a.title = title;
  a.parts = std::move(parts);
  a.dataFile = dataFile;
  return a;
}

// Items refer to articles and menus by their index in the source's lists.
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

// Because the function returns void, a failing ASSERT_TRUE only leaves this helper, so the calling
// test goes on running.
inline void Pack(const PackSource& source, const std::string& path) {
  std::string error;
  ASSERT_TRUE(PackPublication(source, path, error)) << error;
}

// The result of ReadWholeFile is not checked, so callers compare the bytes they get.
inline std::string ReadAll(const std::string& path) {
  std::string bytes;
  rv::ReadWholeFile(path, bytes);
  return bytes;
}

}  // namespace ph::test
