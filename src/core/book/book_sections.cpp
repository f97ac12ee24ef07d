/*
 * Cuts a CBook into sections and builds a table-of-contents tree over them. Open resets all state,
 * and Build walks the navigation in pre-order. Each node that leads to a valid article becomes a
 * section. A node without an article but with children becomes a heading item. Linear articles the
 * navigation never names are slotted in by reading order. Section starts are looked up lazily
 * through FragmentOffset and cached in starts_, which Build sizes. Bounds, ReadSection and
 * FindPage all depend on that cache.
 */
#include "core/book/book_sections.h"

#include <algorithm>

#include "core/base/text_convert.h"

namespace rv {

bool CSectionedBook::Open(const std::string& path) {
  // The vectors are cleared before opening, so a failed Open leaves no sections of a previous book
  // behind.
  toc_.clear();
  top_.clear();
  sections_.clear();
  starts_.clear();
  if (!book_.Open(path)) return false;
  Build();
  return true;
}

const BookSection* CSectionedBook::SectionAt(int index) const {
  return index >= 0 && index < SectionCount() ? &sections_[static_cast<size_t>(index)] : nullptr;
}

int CSectionedBook::AddItem(const std::string& title, int section, int parent) {
  const int index = static_cast<int>(toc_.size());
  toc_.push_back({title, section, parent, {}});
  (parent < 0 ? top_ : toc_[static_cast<size_t>(parent)].children).push_back(index);
  return index;
}

int CSectionedBook::AddSection(const std::string& title, int article, const std::string& fragment, int parent) {
  // An invalid article counts as linear; otherwise the section takes its article's linearity.
  sections_.push_back({title, article, fragment, !book_.IsValidArticle(article) || book_.IsLinearArticle(article)});
  return AddItem(title, SectionCount() - 1, parent);
}

void CSectionedBook::Build() {
  const std::vector<BookNavNode>& nav = book_.Navigation();
  // The vector is indexed by the 1-based article number, so it has one extra slot and slot 0 stays
  // unused.
  std::vector<bool> named(static_cast<size_t>(book_.ArticleCount()) + 1, false);
  for (const BookNavNode& n : nav) {
    if (book_.IsValidArticle(n.article)) named[static_cast<size_t>(n.article)] = true;
  }
  // Linear documents the navigation leaves out go in before the first section that lies after
  // them, beside it, so the tree keeps the reading order.
  int nextUnnamed = 1;
  // nextUnnamed only moves forward, so each unnamed article is added at most once. For example, if
  // the navigation names articles 1 and 4, the node for 4 first adds articles 2 and 3, when
  // linear, beside it under the same parent. Non-linear unnamed articles are never added.
  auto addUnnamedBefore = [&](int article, int parent) {
    for (; nextUnnamed < article; ++nextUnnamed) {
      if (!named[static_cast<size_t>(nextUnnamed)] && book_.IsLinearArticle(nextUnnamed)) {
        AddSection(book_.ArticleTitle(nextUnnamed), nextUnnamed, "", parent);
      }
    }
  };
  std::vector<int> itemOfNode(nav.size(), -1);
  for (size_t i = 0; i < nav.size(); ++i) {
    const BookNavNode& n = nav[i];
    // A parent is used only when it comes earlier in pre-order; otherwise the item goes to the top
    // level. A node with no valid article and no children gets no item.
    const int parent = n.parent >= 0 && static_cast<size_t>(n.parent) < i ? itemOfNode[static_cast<size_t>(n.parent)] : -1;
    if (book_.IsValidArticle(n.article)) {
      addUnnamedBefore(n.article, parent);
      itemOfNode[i] = AddSection(n.title, n.article, n.fragment, parent);
    } else if (!n.children.empty()) {
      itemOfNode[i] = AddItem(n.title, -1, parent);
    }
  }
  // Unnamed linear articles after the last navigation node go at the top level, up to the last
  // article.
  addUnnamedBefore(book_.ArticleCount() + 1, -1);
  // starts_ has one slot per section; -1 means the start has not been looked up yet.
  starts_.assign(sections_.size(), -1);
}

bool CSectionedBook::Bounds(int index, int& start, int& end) {
  // A start is cached only after a successful lookup; a failed lookup makes Bounds return false.
  auto startOf = [&](int s, int& out) {
    int& cached = starts_[static_cast<size_t>(s)];
    if (cached < 0) {
      const BookSection& sec = sections_[static_cast<size_t>(s)];
      if (!book_.FragmentOffset(sec.article, sec.fragment, cached)) return false;
    }
    out = cached;
    return true;
  };
  if (!startOf(index, start)) return false;
  end = -1;
  const int article = sections_[static_cast<size_t>(index)].article;
  // The end is the smallest start of another section of the same article that lies after this
  // start. For starts 0, 150 and 400, the section at 150 ends at 400, and the one at 400 keeps -1.
  // Sections with equal starts span the same text.
  for (int s = 0; s < SectionCount(); ++s) {
    if (s == index || sections_[static_cast<size_t>(s)].article != article) continue;
    int other = 0;
    if (startOf(s, other) && other > start && (end < 0 || other < end)) end = other;
  }
  return true;
}

bool CSectionedBook::ReadSection(int index, std::string& text) {
  const BookSection* sec = SectionAt(index);
  std::string whole;
  if (sec == nullptr || !book_.ReadArticle(sec->article, whole)) {
    if (sec == nullptr) book_.ReadArticle(0, whole);  // sets the book's "no such article" text
    return false;
  }
  int start = 0;
  int end = -1;
  if (!Bounds(index, start, end)) return false;
  // A section covering the whole article is handed over without converting to UTF-16.
  if (start == 0 && end < 0) {
    text = std::move(whole);
    return true;
  }
  // Bounds are in UTF-16 units, hence the conversion. Clamping makes a start past the text, or an
  // end before the start, give an empty text instead of failing.
  const std::u16string wide = Utf8ToUtf16(whole);
  const size_t from = std::min(static_cast<size_t>(start), wide.size());
  const size_t to = end < 0 ? wide.size() : std::clamp(static_cast<size_t>(end), from, wide.size());
  text = Utf16ToUtf8(std::u16string_view(wide).substr(from, to - from));
  return true;
}

bool CSectionedBook::FindPage(const std::string& label, int& section, int& offset) {
  int article = 0;
  int at = 0;
  if (!book_.FindPage(label, article, at)) return false;
  // The section of that article that starts last at or before the page.
  int best = -1;
  int bestStart = -1;
  for (int s = 0; s < SectionCount(); ++s) {
    if (sections_[static_cast<size_t>(s)].article != article) continue;
    int start = 0;
    int end = -1;
    // The search keeps the section with the largest start at or before the page. With starts 0,
    // 150 and 400 and a page at 300, it picks 150 and the offset is 150. On equal starts, the
    // lower section number stays.
    if (!Bounds(s, start, end) || start > at || start <= bestStart) continue;
    best = s;
    bestStart = start;
  }
  if (best < 0) return false;
  section = best;
  offset = at - bestStart;
  return true;
}

// The author and language lines appear only when set, and the page line only when the book has a
// page list.
std::string BookInfoText(const CSectionedBook& book) {
  const BookMetadata& m = book.Book().Metadata();
  std::string out = "Nimi: " + m.title + "\n";
  if (!m.creator.empty()) out += "Tekijä: " + m.creator + "\n";
  if (!m.language.empty()) out += "Kieli: " + m.language + "\n";
  out += "Lukuja: " + std::to_string(book.SectionCount()) + "\n";
  if (!book.Book().Pages().empty()) out += "Sivuja: " + std::to_string(book.Book().Pages().size()) + "\n";
  out += "Tiedosto: " + book.Book().SourcePath() + "\n";
  return out;
}

}  // namespace rv
