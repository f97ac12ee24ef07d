/*
 * Checks TrimLogFile on logs written with WriteFileAtomically. A log of 100000 bytes or more is
 * cut down to the whole lines of its last 50000 bytes. A smaller or missing log is left alone and
 * the call returns false. A tail with no line end leaves an empty file. A write failure injected
 * through AtomicFileWriter's hook leaves the log as it was. Each test gets its own settings folder
 * from TempSettings, and the log sits in that folder's user folder.
 */
#include "core/log/log_trim.h"

#include <gtest/gtest.h>

#include <string>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// Numbered lines "line 000001 ....\r\n" of `width` bytes each, `size` bytes in all.
std::string NumberedLog(size_t size, size_t width) {
  std::string text;
  // The loop adds whole lines until the text reaches `size`, so the last line may overshoot. The
  // resize after the loop cuts that overshoot off, which can leave the final line partial; with
  // size 150000 and width 100 the text is exactly 1500 whole lines.
  for (int i = 1; text.size() < size; ++i) {
    char head[32];
    std::snprintf(head, sizeof head, "line %06d ", i);
    std::string line = head;
    // Pads the numbered head with dots to width minus 2, which leaves room for the CR LF so every
    // line is exactly `width` bytes.
    line.resize(width - 2, '.');
    text += line + "\r\n";
  }
  text.resize(size);
  return text;
}

class LogTrimTest : public ::testing::Test {
 protected:
  test::TempSettings temp_;
  std::string log_ = temp_.userFolder() + "ravika.log";
};

TEST_F(LogTrimTest, ALongLogKeepsTheWholeLinesOfItsLastFiftyThousandBytes) {
  const std::string original = NumberedLog(150000, 100);
  ASSERT_TRUE(WriteFileAtomically(log_, original));
  ASSERT_TRUE(TrimLogFile(log_));
  std::string trimmed;
  ASSERT_TRUE(ReadWholeFile(log_, trimmed));
  // Byte 100000 starts a line, so the cut drops that whole line and keeps the 499 after it.
  EXPECT_EQ(trimmed, original.substr(100100));
  EXPECT_EQ(trimmed.substr(0, 12), "line 001002 ");
  // Trimming must not leave a backup copy beside the log.
  EXPECT_FALSE(FileExists(log_ + ".bak"));
}

TEST_F(LogTrimTest, SizeLimits) {
  struct Case {
    size_t size;
    bool trimmed;
  };
  // 99999 bytes is one byte under the trim threshold, 100000 is exactly on it, and 0 is an empty
  // log. Width 37 makes the lines fall at uneven offsets.
  for (const Case c : {Case{99999, false}, Case{100000, true}, Case{0, false}}) {
    const std::string original = NumberedLog(c.size, 37);
    ASSERT_TRUE(WriteFileAtomically(log_, original));
    EXPECT_EQ(TrimLogFile(log_), c.trimmed) << c.size;
    // The file shrinks only in the case that reports a trim.
    EXPECT_EQ(FileSize(log_) < static_cast<long long>(c.size), c.trimmed) << c.size;
  }
  ::unlink(log_.c_str());
  // A missing log gives false, and the trim does not create the file.
  EXPECT_FALSE(TrimLogFile(log_));
  EXPECT_FALSE(FileExists(log_));
}

TEST_F(LogTrimTest, NoLineEndInTheTailLeavesAnEmptyLog) {
  // 120000 bytes with no CR LF anywhere, so the kept tail has no line start to cut at.
  ASSERT_TRUE(WriteFileAtomically(log_, std::string(120000, 'x')));
  ASSERT_TRUE(TrimLogFile(log_));
  EXPECT_EQ(FileSize(log_), 0);
}

TEST_F(LogTrimTest, AFailedCopyLeavesTheLogUnchanged) {
  const std::string original = NumberedLog(120000, 50);
  ASSERT_TRUE(WriteFileAtomically(log_, original));
  // Every write made through AtomicFileWriter now fails with ENOSPC, so the copy of the tail
  // cannot be written.
  AtomicFileWriter::SetWriteHookForTests([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_FALSE(TrimLogFile(log_));
  // Clears the hook so that later reads and writes behave normally again.
  AtomicFileWriter::SetWriteHookForTests(nullptr);
  std::string now;
  ASSERT_TRUE(ReadWholeFile(log_, now));
  EXPECT_EQ(now, original);
}

}  // namespace
}  // namespace rv
