// What a book is made of once its format has been read: metadata, the flat article list, the
// navigation tree and the page list. The readers of the two formats fill a BookParts; rv::CBook
// serves it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/book/book_files.h"

namespace rv {

enum class BookKind { None, Epub, Daisy };

struct BookMetadata {
  std::string title;     // UTF-8; the file or folder name when the book names none
  std::string creator;   // the creators joined with ", "
  std::string language;  // as the book gives it ("fi", "en-GB"), may be empty
};

// One clip of a narrator's recording. Times are seconds from the start of the audio file.
struct AudioClip {
  std::string src;       // path inside the book
  double clipBegin = 0;
  double clipEnd = -1;   // below 0: to the end of the file
  std::string textId;    // id of the text fragment the clip speaks, empty when none
};

// One entry of the flat article list.
struct BookArticle {
  std::string title;        // UTF-8
  std::string href;         // content document inside the book; empty for a heading with audio only
  std::string fragment;     // where the article starts in it; empty = at the document's start
  std::string endFragment;  // where the next article starts in the same document; empty = its end
  bool linear = true;       // false: reached from the navigation, skipped by continuous reading
  std::vector<AudioClip> clips;  // the narration of the article, in playing order
};

// One node of the navigation tree, in pre-order (the order a reader meets them).
struct BookNavNode {
  std::string title;     // UTF-8
  int level = 1;         // 1 at the top level
  int article = 0;       // 1-based article number; 0 for a heading that leads nowhere
  std::string fragment;  // the place inside the article's document; empty = its start (as for
                         // a DAISY heading, whose article starts at it)
  int parent = -1;       // index of the parent node, -1 at the top level
  std::vector<int> children;
};

// One page of the page list, in book order.
struct BookPage {
  std::string label;     // "12", "xi"
  int article = 0;       // 1-based article number
  std::string fragment;  // the page's place inside the article's document; empty = its start
  int offset = -1;       // the place in the article's text when already known (UTF-16 units)
};

// What a format reader leaves to be read when an article or a page is first needed, so that a
// long book opens without reading every file it links to (a DAISY heading's SMIL).
class IArticleLinks {
 public:
  virtual ~IArticleLinks() = default;
  // Fills in article `index` (0-based): its document, place, end and clips. Called once.
  virtual void CompleteArticle(std::vector<BookArticle>& articles, size_t index, IBookFiles& files) = 0;
  // Fills in page `index`'s fragment once its article (already completed) is known. Called once.
  virtual void CompletePage(BookPage& page, size_t index, const BookArticle& article, IBookFiles& files) = 0;
};

// What a format reader gives to rv::CBook.
struct BookParts {
  BookKind kind = BookKind::None;
  BookMetadata metadata;
  std::unique_ptr<IBookFiles> files;
  std::vector<BookArticle> articles;
  std::vector<BookNavNode> nav;
  std::vector<BookPage> pages;
  std::unique_ptr<IArticleLinks> links;  // nullptr when every article and page is complete
};

}  // namespace rv
