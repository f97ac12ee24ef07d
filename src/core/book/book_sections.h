// A book cut into sections as the table of contents and the reading view take a publication:
// every entry of the book's navigation that leads somewhere is one section, read as an article
// of its own (from its place in the content document to the next section's place in the same
// document). Linear content documents that the navigation never names are sections too, in
// reading order among their neighbours, so continuous reading misses nothing. Sections are
// numbered in the order of the tree (pre-order), as the articles of a publication are.
#pragma once

#include <string>
#include <vector>

#include "core/book/book.h"

namespace rv {

struct BookSection {
  std::string title;     // UTF-8
  int article = 0;       // 1-based article of the book
  std::string fragment;  // where the section starts in the article's document; empty = its start
  bool linear = true;    // false: reached from the tree, skipped by continuous reading
};

// One item of the tree: a heading with items under it, or a section (possibly with items under
// it: a chapter that has subchapters).
struct BookTocItem {
  std::string title;  // UTF-8
  int section = -1;   // 0-based section, -1 for a heading that leads nowhere
  int parent = -1;    // index of the parent item, -1 at the top level
  std::vector<int> children;
};

class CSectionedBook {
 public:
  bool Open(const std::string& path);

  CBook& Book() { return book_; }
  const CBook& Book() const { return book_; }
  const std::vector<BookTocItem>& Toc() const { return toc_; }
  // Top-level items in order.
  const std::vector<int>& TopLevel() const { return top_; }
  int SectionCount() const { return static_cast<int>(sections_.size()); }
  const BookSection* SectionAt(int index) const;  // 0-based; nullptr when out of range

  // The UTF-8 text of a section (0-based), set only on success.
  bool ReadSection(int index, std::string& text);
  // The section (0-based) holding page `label` and the page's place in the section's text
  // (UTF-16 code units). False when the book has no such page.
  bool FindPage(const std::string& label, int& section, int& offset);
  // Start and end of a section (0-based) in its article's text (UTF-16 units, end -1 = the end
  // of the text).
  bool Bounds(int index, int& start, int& end);

  const std::string& LastError() const { return book_.LastError(); }

 private:
  void Build();
  int AddItem(const std::string& title, int section, int parent);
  int AddSection(const std::string& title, int article, const std::string& fragment, int parent);

  CBook book_;
  std::vector<BookTocItem> toc_;
  std::vector<int> top_;
  std::vector<BookSection> sections_;
  std::vector<int> starts_;  // each section's start once known, -1 before
};

// The book's information (Ctrl+I): title, author, language, sections, pages and its file, one
// per line.
std::string BookInfoText(const CSectionedBook& book);

}  // namespace rv
