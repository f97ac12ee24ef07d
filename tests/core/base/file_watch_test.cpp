/*
 * These tests cover FileWatch, which decides whether a file must be read again from its write
 * time, an interval in milliseconds and a clock passed in as a function. The tests move the clock
 * by hand through a captured variable and set the file's times with utimensat. They also call
 * Failed and Reset to show how a failed read, or forgotten state, makes the next Due true.
 */
#include "core/base/file_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "core/base/atomic_file.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

void SetWriteTime(const std::string& path, long seconds) {
  // Access and write times are set to whole seconds, so each touch gives a distinct, known write
  // time.
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Each step moves the clock, may touch the file, and asks again.
TEST(FileWatch, ReadsAgainOnlyWhenTheFileChangedAndTheIntervalPassed) {
  test::TempFolder folder;
  const std::string path = folder.File("names.txt");
  const std::string other = folder.File("other.txt");
  ASSERT_TRUE(WriteFileAtomically(path, "a"));
  ASSERT_TRUE(WriteFileAtomically(other, "b"));
  SetWriteTime(path, 1000);
  std::int64_t now = 5000;
  FileWatch watch(1000, [&] { return now; });
  enum Then { Nothing, Touch, Fail, Reset, Other };
  struct Step {
    const char* name;
    std::int64_t advanceMs;
    Then then;
    bool due;
  } steps[] = {
      {"first time", 0, Nothing, true},
      {"at once again", 0, Nothing, false},
      {"changed within the interval", 10, Touch, false},
      {"changed, interval passed", 1000, Nothing, true},
      {"unchanged, interval passed", 1000, Nothing, false},
      {"another path", 0, Other, true},
      {"back to the first path", 0, Nothing, true},
      {"read failed", 0, Fail, true},
      {"read again", 0, Nothing, false},
      {"forgotten", 0, Reset, true},
  };
  long writeTime = 1000;
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    now += s.advanceMs;
    // A change seen within the interval (10 ms) gives false but is kept, so it is due once 1000 ms
    // have passed. Switching to another path is due, and switching back is due again, so only the
    // last path's state is kept.
    const std::string& asked = s.then == Other ? other : path;
    if (s.then == Touch) SetWriteTime(path, ++writeTime);
    // Failed makes the next Due true regardless of the clock, and the one after it false again.
    if (s.then == Fail) watch.Failed();
    if (s.then == Reset) watch.Reset();
    EXPECT_EQ(watch.Due(asked), s.due);
  }
}

// A missing file counts as read until it appears.
TEST(FileWatch, MissingFileIsReadWhenItAppears) {
  test::TempFolder folder;
  const std::string path = folder.File("puuttuu.txt");
  std::int64_t now = 0;
  FileWatch watch(1000, [&] { return now; });
  EXPECT_TRUE(watch.Due(path));
  now += 1000;
  EXPECT_FALSE(watch.Due(path));
  ASSERT_TRUE(WriteFileAtomically(path, "x"));
  now += 1000;
  EXPECT_TRUE(watch.Due(path));
}

}  // namespace
}  // namespace rv
