#include "core/book/book.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "core/base/paths.h"
#include "core/book/book_readers.h"
#include "core/book/book_texts.h"
#include "core/log/log.h"

namespace fs = std::filesystem;

namespace rv {
namespace {

bool IsNccName(const std::string& name) {
  return strcasecmp(name.c_str(), "ncc.html") == 0 || strcasecmp(name.c_str(), "ncc.htm") == 0;
}

bool HasExtension(const std::string& path, const char* ext) {
  const size_t dot = path.rfind('.');
  return dot != std::string::npos && path.find('/', dot) == std::string::npos &&
         strcasecmp(path.c_str() + dot, ext) == 0;
}

// ncc.html directly in a folder, in any letter case; empty when none.
std::string NccInFolder(const std::string& folder) {
  std::error_code ec;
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
    if (best.empty() || depth < bestDepth || (depth == bestDepth && path < best)) {
      best = path;
      bestDepth = depth;
    }
  }
  return best;
}

std::string Canonical(const std::string& path) {
  std::error_code ec;
  const fs::path p = fs::canonical(path, ec);
  return ec ? path : p.string();
}

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

CBook::CBook() = default;
CBook::~CBook() = default;

void CBook::Clear() {
  kind_ = BookKind::None;
  metadata_ = BookMetadata();
  sourcePath_.clear();
  files_.reset();
  articles_.clear();
  nav_.clear();
  pages_.clear();
  cachedHref_.clear();
  cached_ = ExtractedText();
  pagesScanned_ = false;
  error_.clear();
}

bool CBook::Open(const std::string& path) {
  Clear();
  std::string trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  const std::string name = FileNameOf(trimmed);
  std::error_code ec;
  const fs::file_status status = fs::status(trimmed, ec);
  if (ec || !fs::exists(status)) {
    LogLine("CBK:Open, %s not found", trimmed.c_str());
    error_ = BookNotFoundText(trimmed);
    return false;
  }

  BookParts parts;
  bool ok = false;
  if (fs::is_directory(status) || IsNccName(name)) {
    const std::string folder = fs::is_directory(status) ? trimmed : FolderOf(trimmed);
    const std::string bookName = fs::is_directory(status) ? name : FileNameOf(Canonical(folder));
    const std::string ncc = fs::is_directory(status) ? NccInFolder(folder) : name;
    std::unique_ptr<IBookFiles> files = OpenFolderBookFiles(folder);
    if (ncc.empty() || files == nullptr) {
      LogLine("CBK:Open, %s has no ncc.html", trimmed.c_str());
      error_ = BookNoNccText(bookName);
      return false;
    }
    sourcePath_ = Canonical(WithTrailingSlash(folder) + ncc);
    ok = book::ReadDaisy(std::move(files), ncc, bookName, parts, error_);
  } else {
    const bool named = HasExtension(name, ".epub") || HasExtension(name, ".zip");
    std::unique_ptr<IBookFiles> files = OpenZipBookFiles(trimmed, name, error_);
    if (files == nullptr) {
      if (!named) error_ = BookNotABookText(name);
      return false;
    }
    sourcePath_ = Canonical(trimmed);
    const std::string ncc = NccInZip(*files);
    const bool epub = HasExtension(name, ".epub") || files->Exists("META-INF/container.xml") ||
                      files->Exists("mimetype");
    if (epub) {
      ok = book::ReadEpub(std::move(files), name, parts, error_);
    } else if (!ncc.empty()) {
      ok = book::ReadDaisy(std::move(files), ncc, name, parts, error_);
    } else {
      error_ = BookNotABookText(name);
    }
  }
  if (!ok) {
    LogLine("CBK:Open, %s: %s", trimmed.c_str(), error_.c_str());
    sourcePath_.clear();
    return false;
  }
  kind_ = parts.kind;
  metadata_ = std::move(parts.metadata);
  files_ = std::move(parts.files);
  articles_ = std::move(parts.articles);
  nav_ = std::move(parts.nav);
  pages_ = std::move(parts.pages);
  return true;
}

const BookArticle* CBook::ArticleAt(int index) const {
  return index >= 0 && index < ArticleCount() ? &articles_[static_cast<size_t>(index)] : nullptr;
}

int CBook::NextLinearArticle(int n) const {
  for (int i = std::max(n, 0); i < ArticleCount(); ++i) {
    if (articles_[static_cast<size_t>(i)].linear) return i + 1;
  }
  return 0;
}

bool CBook::DocumentText(const std::string& href, const ExtractedText*& out) {
  if (href == cachedHref_ && !href.empty()) {
    out = &cached_;
    return true;
  }
  std::string bytes;
  if (!files_->Read(href, bytes, error_)) {
    LogLine("CBK:ReadArticle, %s: %s", href.c_str(), error_.c_str());
    return false;
  }
  ExtractedText text;
  bool recovered = false;
  if (!ExtractDocumentText(bytes, text, recovered)) {
    LogLine("CBK:ReadArticle, %s gives no document", href.c_str());
    error_ = BookPartUnreadableText(href);
    return false;
  }
  if (recovered) LogLine("CBK:ReadArticle, %s is not well-formed XHTML; the readable rest is read", href.c_str());
  cachedHref_ = href;
  cached_ = std::move(text);
  out = &cached_;
  return true;
}

bool CBook::ReadArticleText(int n, ExtractedText& out) {
  if (!IsValidArticle(n)) {
    error_ = BookNoArticleText(n);
    return false;
  }
  const BookArticle& a = articles_[static_cast<size_t>(n - 1)];
  if (a.href.empty()) {
    // A heading with audio only: its title is its text.
    out = ExtractedText();
    out.text = a.title;
    return true;
  }
  const ExtractedText* doc = nullptr;
  if (!DocumentText(a.href, doc)) return false;
  if (kind_ == BookKind::Epub) {
    out = *doc;
    return true;
  }
  size_t from = 0;
  if (!a.fragment.empty()) {
    const TextMark* start = doc->Anchor(a.fragment);
    if (start == nullptr) {
      LogLine("CBK:ReadArticle, %s#%s is not in the document; the heading alone is read", a.href.c_str(),
              a.fragment.c_str());
      out = ExtractedText();
      out.text = a.title;
      return true;
    }
    from = start->byte;
  }
  size_t to = doc->text.size();
  if (!a.endFragment.empty()) {
    const TextMark* end = doc->Anchor(a.endFragment);
    if (end != nullptr && end->byte >= from) to = end->byte;
  }
  out = doc->Slice(from, to);
  return true;
}

bool CBook::ReadArticle(int n, std::string& text) {
  ExtractedText out;
  if (!ReadArticleText(n, out)) return false;
  text = std::move(out.text);
  return true;
}

bool CBook::FragmentOffset(int n, const std::string& fragment, int& offset) {
  ExtractedText text;
  if (!ReadArticleText(n, text)) return false;
  offset = 0;
  if (fragment.empty()) return true;
  if (const TextMark* m = text.Anchor(fragment)) {
    offset = m->offset;
  } else {
    LogLine("CBK:FragmentOffset, #%s is not in article %d", fragment.c_str(), n);
  }
  return true;
}

bool CBook::FindPage(const std::string& label, int& article, int& offset) {
  // A book without a page list has its pages only as marks in its texts: they are gathered once.
  if (pages_.empty() && !pagesScanned_) {
    pagesScanned_ = true;
    for (int n = 1; n <= ArticleCount(); ++n) {
      ExtractedText text;
      if (!ReadArticleText(n, text)) continue;
      for (const TextMark& m : text.pages) pages_.push_back({m.name, n, "", m.offset});
    }
  }
  const BookPage* found = nullptr;
  for (const BookPage& p : pages_) {
    if (p.label == label) {
      found = &p;
      break;
    }
  }
  if (found == nullptr) {
    const std::string lower = LowerAscii(label);
    for (const BookPage& p : pages_) {
      if (LowerAscii(p.label) == lower) {
        found = &p;
        break;
      }
    }
  }
  if (found == nullptr) return false;
  article = found->article;
  if (found->offset >= 0) {
    offset = found->offset;
    return true;
  }
  return FragmentOffset(article, found->fragment, offset);
}

bool IsBookPath(const std::string& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return !NccInFolder(path).empty();
  return HasExtension(path, ".epub") || IsNccName(FileNameOf(path));
}

}  // namespace rv
