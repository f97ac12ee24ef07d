// Publications on the command line: their identity and table of contents, the text of one
// article, and the packer that makes publications from readable sources.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "cli/cli_book.h"
#include "cli/cli_command.h"
#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/pubfile/packer.h"
#include "core/pubfile/val_reader.h"

namespace rv::cli {
namespace {

// FILE plus an optional "--dos" anywhere: read two-section files from their 8-bit section.
bool SplitDos(const Args& args, Args& rest) {
  // --dos may appear anywhere and more than once. Every other argument keeps its order in rest.
  bool dos = false;
  for (const std::string& a : args) {
    if (a == "--dos") dos = true;
    else rest.push_back(a);
  }
  return dos;
}

// Dos mode is set before Load so that it applies to the load. A failure is printed here through
// Fail, so callers return 1 without printing again.
bool LoadReader(ph::CVsaValReader& reader, const std::string& path, bool dos) {
  reader.SetDosMode(dos);
  if (reader.Load(path)) return true;
  Fail(reader.LastError());
  return false;
}

std::string PrintableHeader(const ph::CVsaValReader& reader) {
  std::string line = reader.HeaderLine();
  // Trailing 0x1A, CR and LF bytes are stripped in any mix, so "Title\r\n\x1A" gives "Title". Text
  // that is not valid UTF-8 is then converted as code page 437.
  while (!line.empty() && (line.back() == '\x1A' || line.back() == '\n' || line.back() == '\r')) {
    line.pop_back();
  }
  return IsValidUtf8(line) ? line : Cp437ToUtf8(line);
}

int Info(const Args& args) {
  Args rest;
  const bool dos = SplitDos(args, rest);
  if (rest.size() != 1) return Fail("usage: info FILE [--dos]");
  // A book argument is handed to the book code before any publication is loaded. --dos has no
  // effect on books.
  if (IsBookArgument(rest[0])) return BookInfo(rest[0]);
  ph::CVsaValReader reader;
  if (!LoadReader(reader, rest[0], dos)) return 1;
  const ph::PublicationIdentity& id = reader.Identity();
  const ph::HeaderClass header = reader.ClassifyHeader();
  std::printf("file: %s\n", rest[0].c_str());
  std::printf("header: %s\n", PrintableHeader(reader).c_str());
  std::printf("encoding: %s, section offset %lld\n", reader.IsEightBit() ? "8-bit" : "UTF-8",
              static_cast<long long>(reader.SectionOffset()));
  std::printf("header class: isDocument=%d isArchived=%d\n", header.isDocument ? 1 : 0,
              header.isArchived ? 1 : 0);
  std::printf("kind: %u\n", id.kind);
  std::printf("name: %s\n", id.name.c_str());
  std::printf("subtitle: %s\n", id.subtitle.c_str());
  std::printf("title: %s\n", reader.PublicationTitle().c_str());
  std::printf("category: %u\n", id.category);
  std::printf("date: %u.%u.%u\n", id.day, id.month, id.year);
  std::printf("data files: %u\n", id.dataFileCount);
  std::printf("menus: %zu\n", reader.Menus().size());
  std::printf("articles: %d\n", reader.ArticleCount());
  std::printf("packing table: %s\n", reader.Table().Usable() ? "yes" : "no");
  if (reader.HasExts()) std::printf("EXTS: yes\n");
  if (reader.IsSingleArticle()) std::printf("single article (menu VALNIMI)\n");
  return 0;
}

void PrintMenu(const ph::CVsaValReader& reader, const ph::Menu& menu, int depth,
               const std::unordered_map<const ph::MenuEntry*, int>& numbers,
               std::unordered_set<const ph::Menu*>& shown) {
  // Each menu is recorded when printing starts, so a menu reached again shows as "shown above". A
  // menu that leads back to itself therefore cannot recurse forever.
  shown.insert(&menu);
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  for (const ph::MenuEntry& e : menu.entries) {
    if (e.IsArticle()) {
      // The article number comes from the map built in Toc. An article entry that is not in the
      // article list prints as [0].
      const auto it = numbers.find(&e);
      std::printf("%s  [%d] %s%s\n", indent.c_str(), it == numbers.end() ? 0 : it->second,
                  e.title.c_str(), (e.flags & ph::kEntryWorkbook) ? " (workbook)" : "");
      continue;
    }
    // A submenu entry refers to its menu by file position. An unknown position prints as a missing
    // menu instead of failing.
    const ph::Menu* sub = reader.FindMenu(e.filepos);
    if (sub == nullptr) {
      std::printf("%s  %s (missing menu)\n", indent.c_str(), e.title.c_str());
    } else if (shown.count(sub) != 0) {
      std::printf("%s  %s (shown above)\n", indent.c_str(), e.title.c_str());
    } else {
      std::printf("%s  %s\n", indent.c_str(), e.title.c_str());
      PrintMenu(reader, *sub, depth + 1, numbers, shown);
    }
  }
}

int Toc(const Args& args) {
  Args rest;
  const bool dos = SplitDos(args, rest);
  if (rest.size() != 1) return Fail("usage: toc FILE [--dos]");
  if (IsBookArgument(rest[0])) return BookToc(rest[0]);
  ph::CVsaValReader reader;
  if (!LoadReader(reader, rest[0], dos)) return 1;
  std::unordered_map<const ph::MenuEntry*, int> numbers;
  // Articles are numbered from 1 in ArticleAt order and keyed by entry address, so the menu walk
  // can label each entry it meets.
  for (int i = 0; i < reader.ArticleCount(); ++i) numbers[reader.ArticleAt(i)] = i + 1;
  // The main menu is the one at file position 0. Without it, only the title is printed.
  const ph::Menu* main = reader.FindMenu(0);
  std::printf("%s\n", reader.PublicationTitle().c_str());
  if (main != nullptr) {
    std::unordered_set<const ph::Menu*> shown;
    PrintMenu(reader, *main, 0, numbers, shown);
  }
  return 0;
}

int Cat(const Args& args) {
  Args rest;
  const bool dos = SplitDos(args, rest);
  if (rest.size() != 2) return Fail("usage: cat FILE N [--dos]");
  if (IsBookArgument(rest[0])) return BookCat(rest[0], rest[1]);
  char* end = nullptr;
  const long n = std::strtol(rest[1].c_str(), &end, 10);
  // Trailing text is rejected, so "3a" fails. An empty number leaves end at the start of the
  // string and passes as 0, which the range check then rejects as "no article 0".
  if (*end != '\0') return Fail("article number is a number: " + rest[1]);
  ph::CVsaValReader reader;
  if (!LoadReader(reader, rest[0], dos)) return 1;
  // Only 1 to ArticleCount is accepted; it is converted to the zero-based index that ArticleAt
  // takes.
  const ph::MenuEntry* entry = n >= 1 && n <= reader.ArticleCount()
                                   ? reader.ArticleAt(static_cast<int>(n - 1))
                                   : nullptr;
  if (entry == nullptr) {
    return Fail(Format("no article %ld; the publication has %d", n, reader.ArticleCount()));
  }
  std::string text;
  if (!reader.ReadArticle(*entry, text)) return Fail(reader.LastError());
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

int Pack(const Args& args) {
  Args rest;
  std::string encoding;
  for (const std::string& a : args) {
    // The value starts after the 11 characters of "--encoding=". The last such option wins, and an
    // empty value leaves the source's own encoding, as if the option were absent.
    if (a.rfind("--encoding=", 0) == 0) encoding = a.substr(11);
    else rest.push_back(a);
  }
  if (rest.size() != 2) {
    return Fail("usage: pack SOURCE OUT.rvf [--encoding=utf-8|8-bit|two-section]");
  }
  ph::PackSource source;
  std::string error;
  if (!ph::LoadPackSource(rest[0], source, error)) return Fail(error);
  // The encoding from the source is overridden only when an option names one of the three
  // encodings.
  if (encoding == "utf-8") source.encoding = ph::PackEncoding::Utf8;
  else if (encoding == "8-bit") source.encoding = ph::PackEncoding::EightBit;
  else if (encoding == "two-section") source.encoding = ph::PackEncoding::TwoSection;
  else if (!encoding.empty()) return Fail("unknown encoding " + encoding);
  if (!ph::PackPublication(source, rest[1], error)) return Fail(error);
  return 0;
}

const Registrar kInfo({"info",
                        "info FILE [--dos]     identity, header class and counts of a publication, or the "
                        "title, author and counts of a book (.epub, DAISY folder or ncc.html)",
                        Info});
const Registrar kToc({"toc", "toc FILE [--dos]      table of contents (a book's navigation) with article numbers", Toc});
const Registrar kCat({"cat", "cat FILE N [--dos]    text of article N of a publication or a book (UTF-8)", Cat});
const Registrar kPack({"pack", "pack SOURCE OUT.rvf [--encoding=utf-8|8-bit|two-section]  make a publication", Pack});

}  // namespace
}  // namespace rv::cli
