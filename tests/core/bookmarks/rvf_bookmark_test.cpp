/*
 * Tests CRvfBookmark's last-position trailer on a control file: a fixed block of 8 header bytes
 * followed by the 4128 raw bytes of a CBookmark, kept after the file's content. Each test writes
 * the content with WriteBytes and opens the file through Open, either for writing or for reading
 * only. It then checks IsValid, TrailerOffset and the bytes on disk after WriteTrailer or
 * RemoveTrailer. The fixture clears AtomicFileWriter's static write hook after every test, because
 * the failure test installs it to cut writes short.
 */
#include "core/bookmarks/rvf_bookmark.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/bookmarks/bookmark_test_util.h"
#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"

namespace RVBookmark {
namespace {

using rv::test::ReadBytes;
using rv::test::WriteBytes;

// Trailer size: the 8 header bytes plus the 4128 record bytes appended below, so a trailer on 6000
// bytes of content makes a 10136-byte file.
constexpr std::size_t kTrailer = 4136;

// Content standing in for a control file: every byte value, so a shifted or lost byte shows.
std::string Content(std::size_t size) {
  std::string s(size, '\0');
  // Byte i is (7i + i/256) mod 256, so the pattern moves by one at each 256-byte block: byte 1 is
  // 7 and byte 256 is 1793 mod 256 = 1. A dropped or repeated byte therefore changes everything
  // after it.
  for (std::size_t i = 0; i < size; ++i) s[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
  return s;
}

// Builds an article-position record that names path and has an empty selection at start; the
// article number tells records apart when they are read back.
CBookmark Place(const std::string& path, std::int32_t article, std::int32_t start) {
  CBookmark b;
  b.SetType(BookmarkType::ArticlePosition);
  b.SetName(u"Windows Ravika article");
  b.SetFilePath(rv::Utf8ToUtf16(path));
  b.SetArticleNumber(article);
  b.SetSelection(start, start);
  return b;
}

class TrailerTest : public ::testing::Test {
 protected:
  // The hook is static, so without this reset a test that failed before clearing it would cut the
  // writes of the next test.
  void TearDown() override { rv::AtomicFileWriter::SetWriteHookForTests(nullptr); }
  rv::test::TempFolder dir_;
  // Initialised from dir_, which works only because dir_ is declared first and so is built first.
  std::string rvf_ = dir_ / "lehti.rvf";
};

// Content lengths around the trailer's own size: shorter files have no room for a trailer,
// which Open accepts and WriteTrailer appends to.
TEST_F(TrailerTest, AppendsOverwritesAndRemovesWithoutTouchingTheContent) {
  // Worked case: at kTrailer - 1 = 4135 bytes the file cannot hold a trailer, so Open finds none
  // and the write makes a file of 8271 bytes with TrailerOffset 4135.
  for (std::size_t size : {std::size_t{1}, kTrailer - 1, kTrailer, kTrailer + 1, std::size_t{200000}}) {
    SCOPED_TRACE(size);
    const std::string content = Content(size);
    WriteBytes(rvf_, content);

    CRvfBookmark t;
    // Open succeeds on a file with no trailer; IsValid tells whether one was found.
    ASSERT_TRUE(t.Open(rvf_, true));
    EXPECT_FALSE(t.IsValid());
    const CBookmark first = Place(rvf_, 3, 100);
    ASSERT_TRUE(t.WriteTrailer(first));
    t.Close();

    // The header is eight fixed bytes followed by exactly the record's raw bytes, and the content
    // before it must come back unchanged.
    std::string expected = content + std::string("\x52\x00\x56\x00\x20\x10\x00\x00", 8);
    expected.append(reinterpret_cast<const char*>(first.RawBytes().data()), 4128);
    EXPECT_EQ(ReadBytes(rvf_), expected);

    ASSERT_TRUE(t.Open(rvf_, true));
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(t.TrailerOffset(), static_cast<std::int64_t>(size));
    EXPECT_EQ(t.GetBookmark().GetArticleNumber(), 3);
    ASSERT_TRUE(t.WriteTrailer(Place(rvf_, 8, 5)));
    // A second write on the same open object replaces the trailer in place; the size check after
    // Close shows that no second trailer was appended.
    ASSERT_TRUE(t.WriteTrailer(Place(rvf_, 9, 6)));  // the same object again
    t.Close();
    EXPECT_EQ(rv::FileSize(rvf_), static_cast<long long>(size + kTrailer));

    // Open is called again without Close on an object that already holds the file.
    ASSERT_TRUE(t.Open(rvf_, false));
    EXPECT_EQ(t.GetBookmark().GetArticleNumber(), 9);
    ASSERT_TRUE(t.Open(rvf_, true));
    ASSERT_TRUE(t.RemoveTrailer());
    EXPECT_EQ(ReadBytes(rvf_), content);
    ASSERT_TRUE(t.Open(rvf_, true));
    EXPECT_FALSE(t.IsValid());
    // With no trailer left, RemoveTrailer refuses.
    EXPECT_FALSE(t.RemoveTrailer());
  }
}

TEST_F(TrailerTest, TheTagAloneMarksATrailer) {
  CBookmark record = Place(rvf_, 4, 1);
  // Bytes 4 to 7 differ from the header that WriteTrailer writes, yet the trailer is still found
  // at offset 500.
  std::string trailer = std::string("\x52\x00\x56\x00\x99\x99\x00\x00", 8);
  trailer.append(reinterpret_cast<const char*>(record.RawBytes().data()), 4128);
  WriteBytes(rvf_, Content(500) + trailer);
  CRvfBookmark t;
  ASSERT_TRUE(t.Open(rvf_, false));
  EXPECT_TRUE(t.IsValid());
  EXPECT_EQ(t.TrailerOffset(), 500);
  EXPECT_EQ(t.GetBookmark().GetArticleNumber(), 4);

  // Any other four bytes at that place mean no trailer.
  trailer[1] = 'V';
  WriteBytes(rvf_, Content(500) + trailer);
  ASSERT_TRUE(t.Open(rvf_, false));
  // ReadTrailer succeeds because the tail could be read; the missing tag shows only as IsValid
  // false and an offset of 0.
  EXPECT_TRUE(t.ReadTrailer());
  EXPECT_FALSE(t.IsValid());
  EXPECT_EQ(t.TrailerOffset(), 0);
}

TEST_F(TrailerTest, ShortFileHasNoTrailer) {
  WriteBytes(rvf_, Content(kTrailer - 1));
  CRvfBookmark t;
  ASSERT_TRUE(t.Open(rvf_, false));
  // Unlike a mistagged tail, a file shorter than kTrailer makes ReadTrailer itself return false.
  EXPECT_FALSE(t.ReadTrailer());
  EXPECT_EQ(t.TrailerOffset(), 0);
}

TEST_F(TrailerTest, RefusedChangesLeaveTheFileAlone) {
  const std::string content = Content(6000);
  WriteBytes(rvf_, content);
  CRvfBookmark t;
  EXPECT_FALSE(t.WriteTrailer(Place(rvf_, 1, 1)));  // nothing open
  ASSERT_TRUE(t.Open(rvf_, false));
  EXPECT_FALSE(t.WriteTrailer(Place(rvf_, 1, 1)));  // opened for reading only
  ASSERT_TRUE(t.Open(rvf_, true));
  EXPECT_FALSE(t.WriteTrailer(CBookmark()));        // an empty record
  ASSERT_TRUE(t.WriteTrailer(Place(rvf_, 1, 1)));
  const std::string withTrailer = ReadBytes(rvf_);
  ASSERT_TRUE(t.Open(rvf_, false));
  ASSERT_TRUE(t.IsValid());
  EXPECT_FALSE(t.RemoveTrailer());                  // reading only removes nothing either
  t.Close();
  EXPECT_EQ(ReadBytes(rvf_), withTrailer);
  // Each refused call above left the content as the prefix of the file, and the one allowed write
  // only appended to it.
  EXPECT_EQ(withTrailer.substr(0, content.size()), content);
  // Open fails both on a missing path and on a folder.
  EXPECT_FALSE(t.Open(dir_ / "puuttuu.rvf", false));
  EXPECT_FALSE(t.Open(dir_.root(), false));
}

// A full disk at any point of writing or removing a trailer leaves the control file exactly
// as it was and no temporary file behind.
TEST_F(TrailerTest, InjectedWriteFailuresLeaveTheFileAsItWas) {
  const std::string content = Content(70000);
  enum Op { Append, Overwrite, Remove };
  for (Op op : {Append, Overwrite, Remove}) {
    // room is the total number of bytes the hook lets through before ENOSPC. With 0 the first
    // write fails, and with 4096 the write fails partway. With 70010 the 70000 content bytes fit
    // but content plus trailer (74136) does not, so only Remove succeeds.
    for (std::size_t room : {std::size_t{0}, std::size_t{4096}, content.size() + 10}) {
      SCOPED_TRACE(testing::Message() << op << " room " << room);
      WriteBytes(rvf_, content);
      if (op != Append) {
        CRvfBookmark setup;
        ASSERT_TRUE(setup.Open(rvf_, true));
        ASSERT_TRUE(setup.WriteTrailer(Place(rvf_, 2, 2)));
      }
      const std::string before = ReadBytes(rvf_);

      CRvfBookmark t;
      ASSERT_TRUE(t.Open(rvf_, true));
      std::size_t written = 0;
      rv::AtomicFileWriter::SetWriteHookForTests([&](int fd, const void* data, size_t size) -> long {
        if (written >= room) {
          errno = ENOSPC;
          return -1;
        }
        // A call may be answered with a short write of what is left of room; the next call then
        // fails with ENOSPC.
        const long n = ::write(fd, data, std::min(size, room - written));
        if (n > 0) written += static_cast<std::size_t>(n);
        return n;
      });
      const bool ok = op == Remove ? t.RemoveTrailer() : t.WriteTrailer(Place(rvf_, 7, 7));
      rv::AtomicFileWriter::SetWriteHookForTests(nullptr);
      if (op == Remove && room > content.size()) {
        EXPECT_TRUE(ok);  // the whole content fitted
        EXPECT_EQ(ReadBytes(rvf_), content);
        continue;
      }
      EXPECT_FALSE(ok);
      t.Close();
      EXPECT_EQ(ReadBytes(rvf_), before);
      // Only the control file may remain in the folder after a failed change.
      EXPECT_EQ(dir_.Names(), std::vector<std::string>{"lehti.rvf"});
    }
  }
}

TEST_F(TrailerTest, ALinkedControlFileStaysALink) {
  const std::string real = dir_ / "todellinen.rvf";
  const std::string content = Content(5000);
  WriteBytes(real, content);
  // rvf_ is a link to real. After the write, lstat must still see a link, and the target must keep
  // its 0640 mode and grow by exactly one trailer.
  ASSERT_EQ(::symlink(real.c_str(), rvf_.c_str()), 0);
  ::chmod(real.c_str(), 0640);

  CRvfBookmark t;
  ASSERT_TRUE(t.Open(rvf_, true));
  ASSERT_TRUE(t.WriteTrailer(Place(rvf_, 1, 1)));
  t.Close();
  struct stat st;
  ASSERT_EQ(::lstat(rvf_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(rv::FileSize(real), static_cast<long long>(content.size() + kTrailer));
}

// Removal cuts the file that was opened, even when the record names another file (a
// publication copied or moved since the trailer was written).
TEST_F(TrailerTest, RemovalCutsTheOpenedFileNotTheOneTheRecordNames) {
  const std::string other = dir_ / "toinen.rvf";
  const std::string otherContent = Content(9000);
  WriteBytes(other, otherContent);
  const std::string content = Content(5000);
  WriteBytes(rvf_, content);
  CRvfBookmark t;
  ASSERT_TRUE(t.Open(rvf_, true));
  // The record names the other file, but the trailer is written into rvf_.
  ASSERT_TRUE(t.WriteTrailer(Place(other, 1, 1)));
  ASSERT_TRUE(t.Open(rvf_, true));
  ASSERT_TRUE(t.RemoveTrailer());
  EXPECT_EQ(ReadBytes(rvf_), content);
  EXPECT_EQ(ReadBytes(other), otherContent);
}

}  // namespace
}  // namespace RVBookmark
