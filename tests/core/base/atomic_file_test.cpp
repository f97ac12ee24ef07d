/*
 * These tests cover WriteFileAtomically. A rewrite replaces the content and leaves exactly one
 * entry in the folder. A write that fails keeps the old bytes and reports why. Writing through
 * symbolic links, whether absolute, relative, chained or dangling, keeps the links and puts the
 * bytes into the file they name. The fixture owns a temporary folder and clears the write hook in
 * TearDown, so a test that stops early cannot leave a failing hook behind for the next one.
 */
#include "core/base/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/base/paths.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

class AtomicFileTest : public ::testing::Test {
 protected:
  void TearDown() override { AtomicFileWriter::SetWriteHookForTests(nullptr); }
  test::TempFolder folder_;
  const std::string dir_ = folder_.root();
  const std::string path_ = folder_.File("file.dat");
};

TEST_F(AtomicFileTest, ReplacesContentAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(WriteFileAtomically(path_, "old"));
  ASSERT_TRUE(WriteFileAtomically(path_, "new content"));
  std::string got;
  ASSERT_TRUE(ReadWholeFile(path_, got));
  EXPECT_EQ(got, "new content");
  // The shell counts the folder's entries; a count of one shows no temporary file was left beside
  // the written one.
  EXPECT_EQ(std::system(("test $(ls " + dir_ + " | wc -l) -eq 1").c_str()), 0);
}

TEST_F(AtomicFileTest, FullDiskKeepsTheOldFile) {
  ASSERT_TRUE(WriteFileAtomically(path_, "precious"));
  // The hook replaces the low-level write and fails it with ENOSPC, just as a full disk would.
  AtomicFileWriter::SetWriteHookForTests([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path_, "lost", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  // The hook is cleared before reading back, so nothing after this point goes through the failing
  // write.
  AtomicFileWriter::SetWriteHookForTests(nullptr);
  std::string got;
  ASSERT_TRUE(ReadWholeFile(path_, got));
  EXPECT_EQ(got, "precious");
  // Still one entry after the failure: the partial temporary file is gone and the old file is
  // untouched.
  EXPECT_EQ(std::system(("test $(ls " + dir_ + " | wc -l) -eq 1").c_str()), 0);
}

// A file kept behind a symbolic link (bookmarks, recent files, positions, settings) stays
// behind it: the link is kept and the file it names gets the new bytes.
TEST_F(AtomicFileTest, SymbolicLinksStayLinksAndTheirTargetTakesTheBytes) {
  ASSERT_EQ(::mkdir((dir_ + "/real").c_str(), 0700), 0);
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // link path, what it points to
    std::string written;                                     // the file that gets the bytes
    bool existing;
  } cases[] = {
      {"absolute", {{"a.dat", "@/real/a.dat"}}, "real/a.dat", true},
      {"relative", {{"b.dat", "real/b.dat"}}, "real/b.dat", true},
      {"chain", {{"c.dat", "c2.dat"}, {"c2.dat", "real/c.dat"}}, "real/c.dat", true},
      {"dangling", {{"d.dat", "real/d.dat"}}, "real/d.dat", false},
  };
  for (const Case& c : cases) {
    if (c.existing) ASSERT_TRUE(WriteFileAtomically(dir_ + "/" + c.written, "vanha")) << c.name;
    for (const auto& [link, to] : c.links) {
      // A leading '@' marks an absolute target. It is replaced by the test folder, so
      // "@/real/a.dat" points to dir_/real/a.dat. Other targets stay relative to the folder that
      // holds the link.
      const std::string target = to[0] == '@' ? dir_ + to.substr(1) : to;
      ASSERT_EQ(::symlink(target.c_str(), (dir_ + "/" + link).c_str()), 0) << c.name;
    }
    const std::string first = dir_ + "/" + c.links.front().first;
    // The write always goes through the first link. For "chain" that path is c.dat to c2.dat to
    // real/c.dat. For "dangling" the final file does not exist yet and gets created.
    ASSERT_TRUE(WriteFileAtomically(first, std::string("uusi ") + c.name)) << c.name;
    for (const auto& link : c.links) {
      struct stat st;
      // lstat does not follow the link, so S_ISLNK shows each link was left a link rather than
      // replaced by a regular file.
      ASSERT_EQ(::lstat((dir_ + "/" + link.first).c_str(), &st), 0) << c.name;
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.name << ": " << link.first;
    }
    std::string got;
    ASSERT_TRUE(ReadWholeFile(dir_ + "/" + c.written, got)) << c.name;
    EXPECT_EQ(got, std::string("uusi ") + c.name);
    ASSERT_TRUE(ReadWholeFile(first, got)) << c.name;
    EXPECT_EQ(got, std::string("uusi ") + c.name);
  }
}

}  // namespace
}  // namespace rv
