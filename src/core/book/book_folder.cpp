// The files of a DAISY book folder. A path is taken below the folder only; after links are
// followed the file must still lie inside it. Books made on other systems often spell a file
// name in other letter case than their links do, so a name that is not found is looked up once
// more without regard to ASCII case.
#include <strings.h>

#include <filesystem>
#include <fstream>

#include "core/book/book_files.h"
#include "core/book/book_texts.h"
#include "core/log/log.h"

namespace fs = std::filesystem;

namespace rv {
namespace {

class FolderBookFiles : public IBookFiles {
 public:
  explicit FolderBookFiles(fs::path root) : root_(std::move(root)) {}

  bool Exists(const std::string& path) const override { return !Locate(path).empty(); }

  std::vector<std::string> List() const override {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root_, ec)) names.push_back(e.path().filename().string());
    return names;
  }

  bool ReadAtMost(const std::string& path, size_t limit, std::string& out, std::string& error) override {
    const fs::path file = Locate(path);
    if (file.empty()) {
      error = BookPartMissingText(path);
      return false;
    }
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec) {
      error = BookPartUnreadableText(path);
      return false;
    }
    if (size > limit) {
      LogLine("CBK:Folder, %s is %llu bytes, over the limit", path.c_str(),
              static_cast<unsigned long long>(size));
      error = BookPartTooLargeText(path);
      return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::string data(static_cast<size_t>(size), '\0');
    if (!in.read(data.data(), static_cast<std::streamsize>(data.size()))) {
      error = BookPartUnreadableText(path);
      return false;
    }
    out = std::move(data);
    return true;
  }

 private:
  // The regular file a checked relative path names inside the folder; empty when none.
  fs::path Locate(const std::string& path) const {
    if (path.empty() || path.front() == '/') return {};
    fs::path at = root_;
    std::error_code ec;
    for (const auto& part : fs::path(path)) {
      const std::string name = part.string();
      if (name.empty() || name == "." || name == "..") return {};
      fs::path next = at / part;
      if (!fs::exists(next, ec)) {
        next.clear();
        for (const auto& e : fs::directory_iterator(at, ec)) {
          if (strcasecmp(e.path().filename().c_str(), name.c_str()) == 0) {
            next = e.path();
            break;
          }
        }
        if (next.empty()) return {};
      }
      at = next;
    }
    const fs::path real = fs::canonical(at, ec);
    if (ec || !fs::is_regular_file(real, ec)) return {};
    const std::string prefix = root_.string() + "/";
    if (real.string().compare(0, prefix.size(), prefix) != 0) {
      LogLine("CBK:Folder, %s leads out of the book folder; refused", path.c_str());
      return {};
    }
    return real;
  }

  fs::path root_;  // canonical
};

}  // namespace

std::unique_ptr<IBookFiles> OpenFolderBookFiles(const std::string& folder) {
  std::error_code ec;
  fs::path root = fs::canonical(folder, ec);
  if (ec) return nullptr;
  return std::make_unique<FolderBookFiles>(std::move(root));
}

}  // namespace rv
