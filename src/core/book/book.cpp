/*
 * Opens a book by locating it and passing its files to the EPUB or DAISY reader, then takes over
 * the parts that reader returns. Articles and pages may come back incomplete; the done flags
 * record which have gone through links_, and each is completed at most once, on first need.
 * Article text is read from its content document, and the last document is kept so consecutive
 * articles of one document parse it only once. Before a successful Open the lists are empty, so
 * the article methods find nothing; failures set error_ and are logged.
 */
#include "core/book/book.h"

#include <algorithm>

#include "core/base/paths.h"
#include "core/book/book_locate.h"
#include "core/book/book_readers.h"
#include "core/book/book_texts.h"
#include "core/log/log.h"

namespace rv {
namespace {

// Only A-Z change; bytes of multibyte UTF-8 characters are all 0x80 and above and are left
// untouched.
std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

}  // namespace

CBook::CBook() = default;
CBook::~CBook() = default;

// Every member is reset, so a failed Open leaves the object as if never opened, and IsOpen reads
// kind_.
void CBook::Clear() {
  kind_ = BookKind::None;
  metadata_ = BookMetadata();
  sourcePath_.clear();
  files_.reset();
  inFolder_ = false;
  articles_.clear();
  articleDone_.clear();
  links_.reset();
  nav_.clear();
  pages_.clear();
  pageDone_.clear();
  cachedHref_.clear();
  cached_ = ExtractedText();
  pagesScanned_ = false;
  error_.clear();
}

bool CBook::Open(const std::string& path) {
  Clear();
  book::BookLocation where;
  BookParts parts;
  // The reader runs only after the book is located; both steps write error_, so LastError names
  // the step that failed.
  const bool ok = book::LocateBook(path, where, error_) &&
                  (where.kind == BookKind::Epub
                       ? book::ReadEpub(std::move(where.files), where.name, parts, error_)
                       : book::ReadDaisy(std::move(where.files), where.nccPath, where.name, parts, error_));
  if (!ok) {
    LogLine("CBK:Open, %s: %s", path.c_str(), error_.c_str());
    return false;
  }
  sourcePath_ = where.sourcePath;
  inFolder_ = where.inFolder;
  kind_ = parts.kind;
  metadata_ = std::move(parts.metadata);
  files_ = std::move(parts.files);
  articles_ = std::move(parts.articles);
  nav_ = std::move(parts.nav);
  pages_ = std::move(parts.pages);
  links_ = std::move(parts.links);
  // Without a links object every flag starts set, so ArticleAt and FindPage never dereference
  // links_.
  articleDone_.assign(articles_.size(), links_ == nullptr);
  pageDone_.assign(pages_.size(), links_ == nullptr);
  return true;
}

std::unique_ptr<IBookFiles> CBook::OpenFilesAgain() const {
  if (!IsOpen()) return nullptr;
  if (inFolder_) return OpenFolderBookFiles(FolderOf(sourcePath_));
  std::string error;
  auto files = OpenZipBookFiles(sourcePath_, FileNameOf(sourcePath_), error);
  if (files == nullptr) LogLine("CBK:OpenFilesAgain, %s: %s", sourcePath_.c_str(), error.c_str());
  return files;
}

const BookArticle* CBook::ArticleAt(int index) const {
  if (index < 0 || index >= ArticleCount()) return nullptr;
  const size_t i = static_cast<size_t>(index);
  // The flag is set before the call, so each article is passed to CompleteArticle once, whatever
  // that call leaves in it.
  if (!articleDone_[i]) {
    articleDone_[i] = 1;
    links_->CompleteArticle(articles_, i, *files_);
  }
  return &articles_[i];
}

int CBook::NextLinearArticle(int n) const {
  // articles_[i] holds article i + 1, so starting at index n begins with the article after n: n =
  // 0 checks article 1, n = 3 checks article 4 onward; a negative n counts as 0.
  for (int i = std::max(n, 0); i < ArticleCount(); ++i) {
    if (articles_[static_cast<size_t>(i)].linear) return i + 1;
  }
  return 0;
}

bool CBook::DocumentText(const std::string& href, const ExtractedText*& out) {
  // A hit needs a non-empty href; a failed read below leaves the earlier cache in place.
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
  const BookArticle& a = *ArticleAt(n - 1);
  if (a.href.empty()) {
    // A heading with audio only: its title is its text.
    out = ExtractedText();
    out.text = a.title;
    return true;
  }
  const ExtractedText* doc = nullptr;
  if (!DocumentText(a.href, doc)) return false;
  // An EPUB article is its whole content document, so no slicing is needed.
  if (kind_ == BookKind::Epub) {
    out = *doc;
    return true;
  }
  // A DAISY heading takes the part of its document from its fragment's anchor to its end anchor;
  // without a fragment the slice starts at byte 0.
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
    // An end anchor that is missing or lies before the start is ignored: start at byte 120 and end
    // at 80 give bytes 120 to the end of the document.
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
  // The anchor is searched in the article's own text, so the offset counts from the article's
  // start.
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
    // The second pass folds ASCII only, so "XIV" matches "xiv"; in each pass the first page in
    // list order wins.
    const std::string lower = LowerAscii(label);
    for (const BookPage& p : pages_) {
      if (LowerAscii(p.label) == lower) {
        found = &p;
        break;
      }
    }
  }
  if (found == nullptr) return false;
  const size_t index = static_cast<size_t>(found - pages_.data());
  // pageDone_ was sized at Open, so pages appended by the scan lie past its end and are never
  // completed.
  if (index < pageDone_.size() && !pageDone_[index]) {
    pageDone_[index] = 1;
    links_->CompletePage(pages_[index], index, *ArticleAt(found->article - 1), *files_);
  }
  article = found->article;
  // A negative offset sends the lookup through the page's fragment, which reads the article's
  // text.
  if (found->offset >= 0) {
    offset = found->offset;
    return true;
  }
  return FragmentOffset(article, found->fragment, offset);
}

}  // namespace rv
