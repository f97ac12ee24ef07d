// Books on the command line: what a book is, its navigation tree with article numbers, and the
// text of one article, printed as the publication commands print theirs.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/cli_book.h"
#include "cli/cli_command.h"
#include "core/base/format.h"
#include "core/base/text_case.h"
#include "core/book/book.h"

namespace rv::cli {
namespace {

// Fail prints the book's error but its return value is dropped here, so each caller returns 1
// itself.
bool OpenBook(CBook& book, const std::string& path) {
  if (book.Open(path)) return true;
  Fail(book.LastError());
  return false;
}

// Sums the clips of every article; zero for a book without narration.
size_t ClipCount(const CBook& book) {
  size_t clips = 0;
  for (int i = 0; i < book.ArticleCount(); ++i) clips += book.ArticleAt(i)->clips.size();
  return clips;
}

// n is 1-based while ArticleAt is 0-based; e.g. n = 3 with a non-linear third article gives "[3]
// Title (non-linear)". A null article gets no mark.
std::string ArticleLine(const CBook& book, int n, const std::string& title) {
  std::string line = "[" + std::to_string(n) + "] " + title;
  const BookArticle* a = book.ArticleAt(n - 1);
  if (a != nullptr && !a->linear) line += " (non-linear)";
  return line;
}

}  // namespace

// A .zip path counts as a book in any letter case, also when IsBookPath does not take it.
bool IsBookArgument(const std::string& path) {
  return IsBookPath(path) || EndsWithNoCase(path, ".zip");
}

int BookInfo(const std::string& path) {
  CBook book;
  if (!OpenBook(book, path)) return 1;
  int linear = 0;
  for (int i = 0; i < book.ArticleCount(); ++i) linear += book.ArticleAt(i)->linear ? 1 : 0;
  std::printf("file: %s\n", book.SourcePath().c_str());
  // Any kind other than Epub prints as DAISY 2.02.
  std::printf("kind: %s\n", book.Kind() == BookKind::Epub ? "EPUB" : "DAISY 2.02");
  std::printf("title: %s\n", book.Metadata().title.c_str());
  std::printf("author: %s\n", book.Metadata().creator.c_str());
  std::printf("language: %s\n", book.Metadata().language.c_str());
  std::printf("articles: %d (%d in reading order)\n", book.ArticleCount(), linear);
  std::printf("navigation entries: %zu\n", book.Navigation().size());
  std::printf("pages: %zu\n", book.Pages().size());
  std::printf("narration clips: %zu\n", ClipCount(book));
  return 0;
}

int BookToc(const std::string& path) {
  CBook book;
  if (!OpenBook(book, path)) return 1;
  std::printf("%s\n", book.Metadata().title.c_str());
  // listed is 0-based, and node.article - 1 is used only after IsValidArticle has accepted the
  // number.
  std::vector<bool> listed(static_cast<size_t>(book.ArticleCount()), false);
  for (const BookNavNode& node : book.Navigation()) {
    // Two spaces per navigation level; level 0 has no indent.
    const std::string indent(static_cast<size_t>(node.level) * 2, ' ');
    if (book.IsValidArticle(node.article)) {
      listed[static_cast<size_t>(node.article - 1)] = true;
      std::printf("%s%s\n", indent.c_str(), ArticleLine(book, node.article, node.title).c_str());
    } else {
      std::printf("%s%s\n", indent.c_str(), node.title.c_str());
    }
  }
  // Every article has a number, also one the navigation does not name.
  for (int n = 1; n <= book.ArticleCount(); ++n) {
    // Articles the navigation skipped follow the tree at a fixed two-space indent, so their
    // numbers still show.
    if (listed[static_cast<size_t>(n - 1)]) continue;
    std::printf("  %s (outside the navigation)\n", ArticleLine(book, n, book.ArticleAt(n - 1)->title).c_str());
  }
  return 0;
}

int BookCat(const std::string& path, const std::string& number) {
  char* end = nullptr;
  // The end check refuses "3a" and an empty string; the range check below refuses 0, negatives and
  // numbers past the last article before the cast to int.
  const long n = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0') return Fail("article number is a number: " + number);
  CBook book;
  if (!OpenBook(book, path)) return 1;
  if (n < 1 || n > book.ArticleCount()) {
    return Fail(Format("no article %ld; the book has %d", n, book.ArticleCount()));
  }
  std::string text;
  if (!book.ReadArticle(static_cast<int>(n), text)) return Fail(book.LastError());
  std::fwrite(text.data(), 1, text.size(), stdout);
  // A newline always follows, even when the text already ends with one.
  std::fputc('\n', stdout);
  return 0;
}

}  // namespace rv::cli
