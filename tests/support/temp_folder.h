// A scratch folder for one test, removed with everything in it when the test ends.
//   rv::test::TempFolder dir;
//   dir.File("a.rvf");           // a path inside it (nothing is made)
//   dir.Path("x/y/a.rvf");       // the same, with the folders on the way made
//   dir.Folder("arkisto");       // a subfolder, made
//   dir.Write("a.txt", "text");  // a file with its content
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/paths.h"

namespace rv::test {

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/ravika-test-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    root_ = made ? made : "";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Without a trailing '/'.
  const std::string& root() const { return root_; }
  // With a trailing '/'.
  std::string Path() const { return root_ + "/"; }
  std::string File(const std::string& name) const { return root_ + "/" + name; }
  std::string operator/(const std::string& name) const { return File(name); }
  std::string Path(const std::string& relative) const {
    const std::string path = File(relative);
    CreateFolders(FolderOf(path));
    return path;
  }
  std::string Folder(const std::string& relative) const {
    const std::string path = File(relative);
    CreateFolders(path);
    return path;
  }
  std::string Write(const std::string& name, const std::string& content) const {
    const std::string file = Path(name);
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  // Names of the files directly in the folder, sorted (to see that nothing was left behind).
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string root_;
};

}  // namespace rv::test
