// A whole book from any bytes: the input is a list of files, each "=== path" on a line of its
// own followed by the file's content. They are written as a zip (an EPUB, or a zipped DAISY book)
// and, when one is ncc.html, also as a folder; the book is opened and everything it offers is
// asked for. Paths are written into the folder only when they are plain names inside it.
#include <stdlib.h>
#include <zip.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/book/book.h"

namespace fs = std::filesystem;

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (fs::temp_directory_path() / "rvbookfuzz_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string("/tmp/");
  }();
  return folder;
}

std::vector<std::pair<std::string, std::string>> Split(std::string_view input) {
  std::vector<std::pair<std::string, std::string>> files;
  size_t at = 0;
  while (at < input.size()) {
    const size_t line = input.find("=== ", at);
    if (line == std::string_view::npos) break;
    const size_t nameEnd = input.find('\n', line);
    if (nameEnd == std::string_view::npos) break;
    const size_t next = input.find("\n=== ", nameEnd);
    const size_t end = next == std::string_view::npos ? input.size() : next;
    files.emplace_back(std::string(input.substr(line + 4, nameEnd - line - 4)),
                       std::string(input.substr(nameEnd + 1, end - nameEnd - 1)));
    at = end + 1;
  }
  return files;
}

bool PlainName(const std::string& name) {
  if (name.empty() || name.size() > 64 || name.front() == '.') return false;
  for (char c : name) {
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

void Exercise(const std::string& path) {
  rv::CBook book;
  if (!book.Open(path)) {
    if (book.LastError().empty()) __builtin_trap();
    return;
  }
  for (int n = 1; n <= book.ArticleCount() && n <= 64; ++n) {
    rv::ExtractedText text;
    book.ReadArticleText(n, text);
  }
  for (const rv::BookNavNode& node : book.Navigation()) {
    if (node.article < 0 || node.article > book.ArticleCount()) __builtin_trap();
    int offset = 0;
    if (node.article > 0) book.FragmentOffset(node.article, node.fragment, offset);
  }
  for (const rv::BookPage& page : book.Pages()) {
    if (page.article < 1 || page.article > book.ArticleCount()) __builtin_trap();
  }
  int article = 0;
  int offset = 0;
  book.FindPage("1", article, offset);
  book.NextLinearArticle(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto files = Split(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string zipPath = Folder() + "kirja.epub";
  int code = 0;
  zip_t* zip = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (zip == nullptr) return 0;
  for (const auto& [name, content] : files) {
    zip_source_t* src = zip_source_buffer(zip, content.data(), content.size(), 0);
    if (src != nullptr && zip_file_add(zip, name.c_str(), src, ZIP_FL_ENC_UTF_8) < 0) zip_source_free(src);
  }
  if (zip_close(zip) != 0) zip_discard(zip);
  Exercise(zipPath);

  const std::string folder = Folder() + "daisy";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directory(folder, ec);
  bool daisy = false;
  for (const auto& [name, content] : files) {
    if (!PlainName(name)) continue;
    daisy = daisy || name == "ncc.html";
    if (std::FILE* f = std::fopen((folder + "/" + name).c_str(), "wb")) {
      std::fwrite(content.data(), 1, content.size(), f);
      std::fclose(f);
    }
  }
  if (daisy) Exercise(folder);
  return 0;
}
