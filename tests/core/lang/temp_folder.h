// A temporary folder for one test, removed with everything in it when the test ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace rv::test {

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ravika-lang-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern + "/";
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // With a trailing '/'.
  const std::string& Path() const { return path_; }

  std::string Write(const std::string& name, const std::string& content) const {
    std::string file = path_ + name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }

 private:
  std::string path_;
};

// The smallest module the loader accepts, with the marker and a display name.
inline std::string MinimalModule(const std::string& displayName,
                                 const std::string& marker = "RV1.01") {
  return "FileVersion \"1.2.3.4\"\n[strings]\n60001 \"" + marker + "\"\n60229 \"" + displayName +
         "\"\n";
}

}  // namespace rv::test
