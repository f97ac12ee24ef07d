#include "core/base/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
  EXPECT_EQ(std::system(("test $(ls " + dir_ + " | wc -l) -eq 1").c_str()), 0);
}

TEST_F(AtomicFileTest, FullDiskKeepsTheOldFile) {
  ASSERT_TRUE(WriteFileAtomically(path_, "precious"));
  AtomicFileWriter::SetWriteHookForTests([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(path_, "lost", &error));
  EXPECT_NE(error.find("cannot write"), std::string::npos);
  AtomicFileWriter::SetWriteHookForTests(nullptr);
  std::string got;
  ASSERT_TRUE(ReadWholeFile(path_, got));
  EXPECT_EQ(got, "precious");
  EXPECT_EQ(std::system(("test $(ls " + dir_ + " | wc -l) -eq 1").c_str()), 0);
}

}  // namespace
}  // namespace rv
