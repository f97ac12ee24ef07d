/*
 * Tests MatchesFindPattern against Windows-style wildcard rules, then list a real temporary folder
 * with CPXFileFinder. The listing checks cover entry order, the "." and ".." entries, full paths,
 * directory flags (including a link to a folder), and the finder's state after the last entry,
 * after a missing folder and after Close.
 */
#include "core/library/file_finder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <vector>

#include "support/publication_builder.h"

namespace rv {
namespace {

// A "?" matches exactly one character, so "a12" fails where "a1" matches.
TEST(MatchesFindPattern, WindowsPatternRules) {
  struct Case {
    const char* name;
    const char* pattern;
    bool match;
  } cases[] = {
      {"lehti.rvf", "*.*", true},
      {"ilman_pistettä", "*.*", true},  // "*.*" lists names without a dot too
      {".piilo", "*", true},
      {"LEHTI.RVF", "*.rvf", true},     // letters in either case
      {"lehti.val", "*.rvf", false},
      {"a1.rvf", "a?.rvf", true},
      {"a12.rvf", "a?.rvf", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchesFindPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

struct Listed {
  std::string name;
  std::string fullPath;
  bool directory;
};

// Follows the finder's protocol: First starts the search and tells whether an entry is current,
// and Next moves on. The accessors describe only the current entry, so they are read before each
// Next.
std::vector<Listed> ListAll(IFileFinder& finder, const std::string& pattern) {
  std::vector<Listed> out;
  for (bool found = finder.First(pattern); found; found = finder.Next())
    out.push_back({finder.FileName(), finder.FullPath(), finder.IsDirectory()});
  return out;
}

TEST(CPXFileFinder, ListsInCaseInsensitiveOrderWithDotEntries) {
  test::TempFolder tmp;
  test::WriteText(tmp.Path("b.rvf"), "x");
  test::WriteText(tmp.Path("A.VAL"), "x");
  test::WriteText(tmp.Path("a.rvf"), "x");
  tmp.Folder("Kansio");
  // The link points at a folder, so the finder should report it as a directory like Kansio itself.
  ASSERT_EQ(0, symlink((tmp.root() + "/Kansio").c_str(), (tmp.root() + "/linkki").c_str()));

  CPXFileFinder finder;
  const std::vector<Listed> items = ListAll(finder, tmp.root() + "/*.*");
  std::vector<std::string> names;
  for (const Listed& l : items) names.push_back(l.name);
  // The order ignores case, so "a.rvf" and "A.VAL" are compared as "a.rvf" and "a.val" and 'r'
  // decides it. "." and ".." come before the names.
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", "a.rvf", "A.VAL", "b.rvf", "Kansio",
                                             "linkki"}));
  for (const Listed& l : items) {
    EXPECT_EQ(l.fullPath, tmp.root() + "/" + l.name);
    const bool folder = l.name == "." || l.name == ".." || l.name == "Kansio" || l.name == "linkki";
    EXPECT_EQ(l.directory, folder) << l.name;
  }
  // After the last entry the finder stays exhausted, and a further Next still returns false.
  EXPECT_FALSE(finder.HasMore());
  EXPECT_FALSE(finder.Next());
}

TEST(CPXFileFinder, MissingFolderFindsNothing) {
  test::TempFolder tmp;
  CPXFileFinder finder;
  EXPECT_FALSE(finder.First(tmp.root() + "/ei_ole/*.*"));
  EXPECT_FALSE(finder.HasMore());
  // With nothing found there is no current entry, so the name reads as empty.
  EXPECT_EQ(finder.FileName(), "");
}

// Close ends a search in progress, and the finder then reports nothing more and nothing readable.
TEST(CPXFileFinder, ReadableAndCloseEndsSearch) {
  test::TempFolder tmp;
  test::WriteText(tmp.Path("a.rvf"), "x");
  CPXFileFinder finder;
  ASSERT_TRUE(finder.First(tmp.root() + "/*.rvf"));
  EXPECT_EQ(finder.FileName(), "a.rvf");
  EXPECT_TRUE(finder.IsReadable());
  EXPECT_TRUE(finder.HasMore());
  finder.Close();
  EXPECT_FALSE(finder.HasMore());
  EXPECT_FALSE(finder.IsReadable());
}

}  // namespace
}  // namespace rv
