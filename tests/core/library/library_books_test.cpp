// The library's "Kirjat" item: the books lying in the search folders, named by title and
// author, beside the publications.
#include <gtest/gtest.h>

#include "core/base/paths.h"
#include "core/book/book.h"
#include "core/library/library_builder.h"
#include "core/library/library_tree_text.h"
#include "core/log/log.h"
#include "support/book_builder.h"
#include "support/publication_builder.h"

namespace rv {
namespace {

TEST(LibraryBooks, BooksOfTheSearchFoldersStandUnderKirjatByTitleAndAuthor) {
  test::TempFolder tmp;
  SetLogFilePath(tmp.root() + "/ravika.log");
  const std::string search = tmp.Folder("haku");
  ASSERT_TRUE(test::PackIssue(search + "/u1.rvf", {"Uutiset", "Ma 1.1.", "Aamu", 2, 2024, 1, 1}));
  test::WriteZip(search + "/kirja.epub", test::Epub3Files());
  test::WriteZip(search + "/vanha.EPUB", test::Epub2Files());
  test::WriteFolder(tmp, "haku/Äänikirja", test::DaisyTextFiles());
  test::WriteText(search + "/rikki.epub", "ei zip");
  // A folder without ncc.html is no book, and a book deeper down is not in a search folder.
  tmp.Folder("haku/kansio");
  test::WriteFolder(tmp, "haku/kansio/syvempi", test::DaisyTextFiles());

  LibraryBuildOptions options;
  options.searchFolders = {search};
  LibraryTree tree;
  EXPECT_EQ(BuildLibraryTree(options, tree, nullptr).result, LibraryBuildResult::kOk);
  const std::string text = FormatLibraryTree(tree, false);
  EXPECT_NE(text.find("Kirjat\n"
                      "  rikki.epub\n"
                      "  Testikirja \u2014 Kirjoittaja Yksi, Kirjoittaja Kaksi\n"
                      "  Vanha kirja \u2014 Tekijä\n"
                      "  Äänikirja \u2014 Lukija Luettava\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("UUTISET"), std::string::npos) << text;
  // Each book's item leads to its key: the file, or a folder book's ncc.html.
  std::vector<std::string> paths = tree.Paths();
  EXPECT_NE(std::find(paths.begin(), paths.end(), BookKeyPath(search + "/Äänikirja")), paths.end());
  EXPECT_EQ(FileNameOf(BookKeyPath(search + "/Äänikirja")), "ncc.html");
  SetLogFilePath(std::string());
}

TEST(LibraryBooks, NoBooksNoItem) {
  test::TempFolder tmp;
  const std::string search = tmp.Folder("haku");
  ASSERT_TRUE(test::PackIssue(search + "/u1.rvf", {"Uutiset", "Ma 1.1.", "Aamu", 2, 2024, 1, 1}));
  LibraryBuildOptions options;
  options.searchFolders = {search};
  LibraryTree tree;
  BuildLibraryTree(options, tree, nullptr);
  EXPECT_EQ(FormatLibraryTree(tree, false).find("Kirjat"), std::string::npos);
}

}  // namespace
}  // namespace rv
