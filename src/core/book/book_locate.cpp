/*
 * Decides what a filesystem path names as a book and opens that book's files. LocateBook first
 * trims trailing slashes and checks that the path exists. A folder, or a file named ncc.html,
 * becomes a folder DAISY book; any other file is opened as a zip. The zip is an EPUB when its name
 * ends in .epub or it holds container.xml or mimetype; otherwise it is a DAISY book when an
 * ncc.html is found inside. IsBookPath and BookKeyPath use the same folder rule, and BookKeyPath
 * gives a folder book the same key as LocateBook's sourcePath.
 */
#include "core/book/book_locate.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "core/base/paths.h"
#include "core/book/book.h"
#include "core/book/book_texts.h"

namespace fs = std::filesystem;

namespace rv {
namespace {

bool IsNccName(const std::string& name) {
  return strcasecmp(name.c_str(), "ncc.html") == 0 || strcasecmp(name.c_str(), "ncc.htm") == 0;
}

bool HasExtension(const std::string& path, const char* ext) {
  // The last dot must lie in the final path component: for "a.b/c" the '/' after the dot means no
  // extension. The comparison ignores case, so ".EPUB" matches ".epub".
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && path.find('/', dot) == std::string::npos &&
         strcasecmp(path.c_str() + dot, ext) == 0;
}

// ncc.html directly in a folder, in any letter case; empty when none.
std::string NccInFolder(const std::string& folder) {
  std::error_code ec;
  // With `ec` set, a folder that cannot be listed gives an empty loop and so "". Only direct
  // entries are looked at, and the first match in iteration order wins.
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    const std::string name = e.path().filename().string();
    if (IsNccName(name) && e.is_regular_file(ec)) return name;
  }
  return {};
}

// The shallowest ncc.html among a zip's entries; empty when none.
std::string NccInZip(const IBookFiles& files) {
  std::string best;
  size_t bestDepth = 0;
  for (const std::string& path : files.List()) {
    if (!IsNccName(FileNameOf(path))) continue;
    const size_t depth = static_cast<size_t>(std::count(path.begin(), path.end(), '/'));
    // A lower '/' count wins, so "b/ncc.html" (1) beats "a/x/ncc.html" (2). Equal depths are
    // decided by path order, so the result does not depend on the order List() gives.
    if (best.empty() || depth < bestDepth || (depth == bestDepth && path < best)) {
      best = path;
      bestDepth = depth;
    }
  }
  return best;
}

// When resolution fails, the path is returned as given rather than empty.
std::string Canonical(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::canonical(path, ec);
  return ec ? path : p.string();
}

}  // namespace

namespace book {

bool LocateBook(const std::string& path, BookLocation& out, std::string& error) {
  out = BookLocation();
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::string name = FileNameOf(trimmed);
  std::error_code ec;
  const fs::file_status status = fs::status(trimmed, ec);
  if (ec || !fs::exists(status)) {
    error = BookNotFoundText(trimmed);
    return false;
  }
  if (fs::is_directory(status) || IsNccName(name)) {
    const bool folderGiven = fs::is_directory(status);
    const std::string folder = folderGiven ? trimmed : FolderOf(trimmed);
    // When ncc.html itself was given, the folder is canonicalised first so the message names the
    // real folder rather than a relative form of it.
    out.name = folderGiven ? name : FileNameOf(Canonical(folder));
    // A given ncc.html file keeps its own name, in its own letter case, as the path inside the
    // folder.
    out.nccPath = folderGiven ? NccInFolder(folder) : name;
    out.files = OpenFolderBookFiles(folder);
    if (out.nccPath.empty() || out.files == nullptr) {
      error = BookNoNccText(out.name);
      return false;
    }
    out.kind = BookKind::Daisy;
    out.inFolder = true;
    // This is the same canonical path BookKeyPath gives for the folder, so a book opened by its
    // folder and by its ncc.html shares one key.
    out.sourcePath = Canonical(WithTrailingSlash(folder) + out.nccPath);
    return true;
  }
  out.name = name;
  out.files = OpenZipBookFiles(trimmed, name, error);
  if (out.files == nullptr) {
    // OpenZipBookFiles fills `error` itself. That text is replaced only when the name ends in
    // neither .epub nor .zip, so a damaged .epub or .zip keeps the zip's own failure text.
    if (!HasExtension(name, ".epub") && !HasExtension(name, ".zip")) error = BookNotABookText(name);
    return false;
  }
  out.sourcePath = Canonical(trimmed);
  // The EPUB markers are checked before any ncc.html search, so a zip holding both is taken as
  // EPUB.
  if (HasExtension(name, ".epub") || out.files->Exists("META-INF/container.xml") || out.files->Exists("mimetype")) {
    out.kind = BookKind::Epub;
    return true;
  }
  out.nccPath = NccInZip(*out.files);
  if (out.nccPath.empty()) {
    error = BookNotABookText(name);
    return false;
  }
  out.kind = BookKind::Daisy;
  return true;
}

}  // namespace book

// This test opens nothing, so a zip not named .epub is not accepted here even when LocateBook
// would find a DAISY book inside it.
bool IsBookPath(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return !NccInFolder(path).empty();
  return HasExtension(path, ".epub") || IsNccName(FileNameOf(path));
}

std::string BookKeyPath(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) {
    const std::string ncc = NccInFolder(path);
    if (!ncc.empty()) return Canonical(WithTrailingSlash(path) + ncc);
  }
  return Canonical(path);
}

}  // namespace rv
