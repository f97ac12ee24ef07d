// rv::CBook: one open book, an EPUB 3 (or EPUB 2) file or a DAISY 2.02 book (a folder with
// ncc.html, or a zip of one), shaped as the publication reader is: a navigation tree in place of
// the menus, a flat article list in reading order (1-based numbers, as for publications), the
// UTF-8 text of each article read on demand, and a page list. Every failure gives false and a
// Finnish text from LastError(); nothing is thrown, nothing is fetched from a network, nothing
// from inside a book is written to disk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/book/book_files.h"
#include "core/book/book_model.h"
#include "core/book/xhtml_text.h"

namespace rv {

class CBook {
 public:
  CBook();
  ~CBook();
  CBook(const CBook&) = delete;
  CBook& operator=(const CBook&) = delete;

  // An .epub file, a DAISY folder, its ncc.html, or a zip holding a DAISY book.
  bool Open(const std::string& path);
  bool IsOpen() const { return kind_ != BookKind::None; }

  BookKind Kind() const { return kind_; }
  const BookMetadata& Metadata() const { return metadata_; }
  // The file of the book, or the canonical path of ncc.html for a folder book: the key of its
  // last reading position.
  const std::string& SourcePath() const { return sourcePath_; }

  const std::vector<BookNavNode>& Navigation() const { return nav_; }
  const std::vector<BookPage>& Pages() const { return pages_; }

  int ArticleCount() const { return static_cast<int>(articles_.size()); }
  // 0-based; nullptr when out of range. The first call for an article reads what it links to
  // (a DAISY heading's SMIL); a SMIL that cannot be read leaves it a heading without text.
  const BookArticle* ArticleAt(int index) const;
  // The title and linearity of article n (1-based, valid), known without reading its links.
  const std::string& ArticleTitle(int n) const { return articles_[static_cast<size_t>(n - 1)].title; }
  bool IsLinearArticle(int n) const { return articles_[static_cast<size_t>(n - 1)].linear; }
  bool IsValidArticle(int n) const { return n >= 1 && n <= ArticleCount(); }
  // The next linear article after n (0 gives the first), 0 when none: continuous reading.
  int NextLinearArticle(int n) const;

  // The text of article n (1-based), UTF-8, lines apart by "\n". Set only on success.
  bool ReadArticle(int n, std::string& text);
  // The same with the article's page marks and anchors (offsets in UTF-16 code units).
  bool ReadArticleText(int n, ExtractedText& out);
  // Where a fragment of article n's document lies in the article's text, in UTF-16 code units;
  // 0 for an empty or unknown fragment (logged).
  bool FragmentOffset(int n, const std::string& fragment, int& offset);
  // The page whose label equals `label` (exactly, then without regard to ASCII case): its
  // article and the offset of its start in the article's text. False when there is no such
  // page. A book without a page list is searched for its page breaks once, on the first call.
  bool FindPage(const std::string& label, int& article, int& offset);

  // A second, independent handle on the book's files (the narration's audio among them), for
  // a reader on another thread; nullptr when the book is no longer there.
  std::unique_ptr<IBookFiles> OpenFilesAgain() const;

  const std::string& LastError() const { return error_; }

 private:
  void Clear();
  bool DocumentText(const std::string& href, const ExtractedText*& out);

  BookKind kind_ = BookKind::None;
  BookMetadata metadata_;
  std::string sourcePath_;
  std::unique_ptr<IBookFiles> files_;
  bool inFolder_ = false;
  // Articles and pages are completed through links_ when first needed (ArticleAt stays const).
  mutable std::vector<BookArticle> articles_;
  mutable std::vector<char> articleDone_;
  std::unique_ptr<IArticleLinks> links_;
  std::vector<BookNavNode> nav_;
  std::vector<BookPage> pages_;
  std::vector<char> pageDone_;
  // The last content document read: reading a book in order reads each document once.
  std::string cachedHref_;
  ExtractedText cached_;
  bool pagesScanned_ = false;
  std::string error_;
};

// Whether a path names a book by its form: an .epub file, a folder with ncc.html, ncc.html.
bool IsBookPath(const std::string& path);
// The path a book is known by (its SourcePath() once open): the canonical path of the file, or
// of ncc.html for a folder book. Windows, bookmarks and the last position use it.
std::string BookKeyPath(const std::string& path);

}  // namespace rv
