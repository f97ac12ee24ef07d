/*
 * Tests the INI layer at two levels: IniDocument parses text in memory, and the
 * IniReadString/IniWriteString file functions work on disk. The in-memory tests cover
 * case-insensitive lookups, value trimming and quotes, integer parsing, and edits that keep
 * comments, key order, line ends and the file's encoding. The file tests show that every read goes
 * back to the disk. They also show that a write with no change leaves the file alone, that each
 * write leaves the file readable by its owner only, that invalid names and failed writes keep the
 * old content, and that concurrent writers all keep their keys.
 */
#include "core/settings/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <thread>
#include <vector>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// One lookup case: the INI text, the section and key asked for, and the value Get must return.
struct GetCase {
  const char* text;
  const char* section;
  const char* key;
  const char* expected;  // null: absent
};

TEST(IniDocument, ReadsValuesLikeThePrivateProfileFunctions) {
  // Section and key names match without regard to case, non-ASCII letters included. Whitespace
  // around names and values is trimmed, and one pair of matching quotes is stripped while an
  // unbalanced quote stays. Comment lines, lines without '=', and keys before any section are
  // ignored. The first of duplicate keys or sections wins, and a last line without a newline still
  // counts.
  const GetCase cases[] = {
      {"[Sort]\nAscend=1\n", "sort", "ASCEND", "1"},
      {"[Sort]\r\nAscend=1\r\n", "Sort", "Ascend", "1"},
      {"  [ TOC Font ]  \n  FontName  =  Arial Black  \n", "toc font", "fontname", "Arial Black"},
      {"[A]\nk=\"  quoted  \"\n", "A", "k", "  quoted  "},
      {"[A]\nk='x'\n", "A", "k", "x"},
      {"[A]\nk=\"unbalanced\n", "A", "k", "\"unbalanced"},
      {"[A]\nk=\n", "A", "k", ""},
      {"[A]\nk=a=b\n", "A", "k", "a=b"},
      {"[A]\n;k=1\n", "A", "k", nullptr},
      {"[A]\nk\n", "A", "k", nullptr},
      {"k=1\n[A]\n", "A", "k", nullptr},
      {"[A]\nx=1\n[B]\nk=2\n", "A", "k", nullptr},
      {"[A]\nk=first\nK=second\n", "A", "k", "first"},
      {"[A]\nk=1\n[a]\nk=2\n", "A", "k", "1"},
      {"[Synthesizer]\nName=Äänä ÖÖ\n", "SYNTHESIZER", "name", "Äänä ÖÖ"},
      {"[Å]\nkey=1\n", "å", "KEY", "1"},
      {"[A]\nk=last", "A", "k", "last"},
      {"", "A", "k", nullptr},
  };
  for (const GetCase& c : cases) {
    const auto v = IniDocument::Parse(c.text).Get(c.section, c.key);
    SCOPED_TRACE(c.text);
    if (c.expected) {
      // ASSERT rather than EXPECT, so that the dereference below never runs on an empty optional.
      ASSERT_TRUE(v.has_value());
      EXPECT_EQ(*v, c.expected);
    } else {
      EXPECT_FALSE(v.has_value());
    }
  }
}

TEST(IniDocument, IntegersAreTheLeadingDecimalNumber) {
  // Only decimal digits after optional spaces and sign are read, so "0x10" stops at 'x' and gives
  // 0 and "3.9" gives 3. Values beyond int are clamped to INT_MAX and INT_MIN rather than wrapped.
  const std::pair<const char*, int> cases[] = {
      {"42", 42},   {"  42xyz", 42},  {"-7", -7},           {"+3", 3},
      {"abc", 0},   {"", 0},          {"0x10", 0},          {"99999999999", 2147483647},
      {"-99999999999", -2147483647 - 1}, {"3.9", 3},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IniValueToInt(text), expected) << text;
}

TEST(IniDocument, WritesKeepCommentsOrderAndLineEnds) {
  IniDocument doc = IniDocument::Parse(
      "; Ravika settings\r\n[Settings]\r\nToolBar=1\r\n; a note\r\n\r\n[Sort]\r\nAscend=1\r\n");
  const std::string zero = "0", fifty = "50", ok = "yes";
  doc.Set("settings", "TOOLBAR", &zero);        // replaced in place, spelling of the file kept
  doc.Set("Settings", "TimerPeriod", &fifty);   // added after the section's last key
  doc.Set("New Section", "Key", &ok);           // added at the end
  // New lines take the file's CRLF ending. TimerPeriod goes right after ToolBar, before the
  // comment and blank line that close the section, and the new section goes after the last line of
  // the file.
  EXPECT_EQ(doc.Serialize(),
            "; Ravika settings\r\n[Settings]\r\nToolBar=0\r\nTimerPeriod=50\r\n; a note\r\n\r\n"
            "[Sort]\r\nAscend=1\r\n[New Section]\r\nKey=yes\r\n");

  // A null value deletes the key but leaves its section header. Deleting from a section that does
  // not exist changes nothing.
  doc.Set("SORT", "ascend", nullptr);
  doc.Set("Missing", "key", nullptr);
  EXPECT_EQ(doc.Serialize(),
            "; Ravika settings\r\n[Settings]\r\nToolBar=0\r\nTimerPeriod=50\r\n; a note\r\n\r\n"
            "[Sort]\r\n[New Section]\r\nKey=yes\r\n");
}

TEST(IniDocument, UnterminatedLastLineAndEmptyTextGrowCleanly) {
  const std::string v = "1";
  // The last line has no newline, so one must be added before y=1 is appended; the lines keep the
  // file's LF ending.
  IniDocument doc = IniDocument::Parse("[A]\nx=0");
  doc.Set("A", "y", &v);
  doc.Set("B", "z", &v);
  EXPECT_EQ(doc.Serialize(), "[A]\nx=0\ny=1\n[B]\nz=1\n");

  // Text with no line ends gets LF ones.
  IniDocument empty = IniDocument::Parse("");
  empty.Set("A", "k", &v);
  EXPECT_EQ(empty.Serialize(), "[A]\nk=1\n");
}

TEST(IniDocument, DeleteRemovesEveryCopyOfTheKeyInItsSection) {
  // K and k are the same key, so both go; the k in section B is another section's and stays.
  IniDocument doc = IniDocument::Parse("[A]\nk=1\nK=2\nother=3\n[B]\nk=4\n");
  doc.Set("a", "k", nullptr);
  EXPECT_EQ(doc.Serialize(), "[A]\nother=3\n[B]\nk=4\n");
}

TEST(IniDocument, EncodingsRoundTrip) {
  // 8-bit (Windows-1252) text is read as such and written back as UTF-8.
  IniDocument ansi = IniDocument::Parse("[A]\nname=P\xE4ivi\n");
  // 0xE4 alone is not valid UTF-8, which is what makes the text read as 8-bit. Get returns UTF-8,
  // and Serialize writes UTF-8, so this encoding is not kept byte for byte.
  EXPECT_EQ(ansi.encoding(), IniDocument::Encoding::Ansi);
  EXPECT_EQ(*ansi.Get("A", "name"), "Päivi");
  EXPECT_EQ(ansi.Serialize(), "[A]\nname=Päivi\n");

  // A UTF-8 byte-order mark is dropped from the values and written back at the start.
  IniDocument bom = IniDocument::Parse("\xEF\xBB\xBF[A]\nk=ö\n");
  EXPECT_EQ(*bom.Get("A", "k"), "ö");
  EXPECT_EQ(bom.Serialize(), "\xEF\xBB\xBF[A]\nk=ö\n");

  // UTF-16LE with its FF FE mark. The string is built with an explicit length because the text
  // holds NUL bytes, and sizeof - 1 drops only the literal's own terminator. Serialize must give
  // back the same bytes.
  static const char kWide[] = "\xFF\xFE[\0A\0]\0\n\0k\0=\0\xE4\0\n\0";
  const std::string wide(kWide, sizeof kWide - 1);
  IniDocument utf16 = IniDocument::Parse(wide);
  EXPECT_EQ(*utf16.Get("a", "K"), "ä");
  EXPECT_EQ(utf16.Serialize(), wide);
}

TEST(IniDocument, ListsSectionsAndKeys) {
  // Sections come in file order with the file's spelling, and the comment line is not a key. A
  // section that does not exist gives an empty list rather than an error.
  const IniDocument doc = IniDocument::Parse("[Title]\nkirja1.txt=Eka\n;c\nkirja2.txt=Toka\n[X]\n");
  EXPECT_EQ(doc.SectionNames(), (std::vector<std::string>{"Title", "X"}));
  EXPECT_EQ(doc.KeyNames("TITLE"), (std::vector<std::string>{"kirja1.txt", "kirja2.txt"}));
  EXPECT_TRUE(doc.KeyNames("none").empty());
}

// Each test gets a fresh temporary settings tree and a path in its user folder. No file exists at
// that path until a test writes it.
class IniFileTest : public ::testing::Test {
 protected:
  test::TempSettings temp_;
  std::string file_ = temp_.userFolder() + "store.ini";
};

TEST_F(IniFileTest, EveryWriteReachesTheFileAndEveryReadSeesIt) {
  const std::string one = "1";
  EXPECT_FALSE(IniReadString(file_, "A", "k").has_value());
  ASSERT_TRUE(IniWriteString(file_, "A", "k", &one));
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(file_, bytes));
  // The first write creates the file with LF line ends and nothing else.
  EXPECT_EQ(bytes, "[A]\nk=1\n");

  // A change made behind the store's back is seen by the next read: nothing is cached.
  ASSERT_TRUE(WriteFileAtomically(file_, "[A]\nk=2\n"));
  EXPECT_EQ(*IniReadString(file_, "a", "K"), "2");

  ASSERT_TRUE(IniWriteString(file_, "A", "k", nullptr));
  EXPECT_FALSE(IniReadString(file_, "A", "k").has_value());
}

TEST_F(IniFileTest, AnUnchangedValueIsNotRewritten) {
  // Each real write replaces the file, so a new inode shows a rewrite, as the check after writing
  // "b" expects.
  const auto inode = [this] {
    struct stat st {};
    ::stat(file_.c_str(), &st);
    return st.st_ino;
  };
  const std::string a = "a", b = "b";
  ASSERT_TRUE(IniWriteString(file_, "A", "k", &a));
  const auto first = inode();
  // Writing the same value under other spelling, and deleting a key that is not there, must both
  // leave the file untouched.
  ASSERT_TRUE(IniWriteString(file_, "a", "K", &a));
  ASSERT_TRUE(IniWriteString(file_, "A", "missing", nullptr));
  EXPECT_EQ(inode(), first);
  ASSERT_TRUE(IniWriteString(file_, "A", "k", &b));
  EXPECT_NE(inode(), first);

  // Deleting from a file that does not exist creates nothing.
  const std::string none = temp_.userFolder() + "none.ini";
  // The delete counts as success even though there is nothing to delete from.
  EXPECT_TRUE(IniWriteString(none, "A", "k", nullptr));
  EXPECT_FALSE(FileExists(none));
}

// The settings hold the enciphered download password: only their owner may read them, also
// after a write that replaces a file others could read.
TEST_F(IniFileTest, TheFileIsTheOwnersAloneAfterEveryWrite) {
  // Only the permission bits are compared, masked with 07777.
  const auto mode = [this] {
    struct stat st {};
    ::stat(file_.c_str(), &st);
    return st.st_mode & 07777;
  };
  const std::string a = "a", b = "b";
  ASSERT_TRUE(IniWriteString(file_, "Nettilataus", "PassWord", &a));
  EXPECT_EQ(mode(), 0600u);
  // The owner loosens the file by hand; the next write must tighten it back to 0600.
  ASSERT_EQ(::chmod(file_.c_str(), 0644), 0);
  ASSERT_TRUE(IniWriteString(file_, "Nettilataus", "PassWord", &b));
  EXPECT_EQ(mode(), 0600u);
  EXPECT_EQ(*IniReadString(file_, "Nettilataus", "PassWord"), "b");
}

TEST_F(IniFileTest, RefusesWritesThatWouldBreakTheFile) {
  // Every refused write is one whose text could not be parsed back as the same key and value: a
  // value that spans lines, a key with '=', a section with ']', an empty key, or a key that reads
  // as a comment. A folder that does not exist is refused too. The last check shows that none of
  // the refused writes touched the file.
  const std::string good = "v", twoLines = "a\nb";
  ASSERT_TRUE(IniWriteString(file_, "A", "k", &good));
  EXPECT_FALSE(IniWriteString(file_, "A", "k", &twoLines));
  EXPECT_FALSE(IniWriteString(file_, "A", "k=x", &good));
  EXPECT_FALSE(IniWriteString(file_, "A]", "k", &good));
  EXPECT_FALSE(IniWriteString(file_, "A", "", &good));
  EXPECT_FALSE(IniWriteString(file_, "A", ";k", &good));
  EXPECT_FALSE(IniWriteString(temp_.root() + "/no/such/folder/x.ini", "A", "k", &good));
  EXPECT_EQ(*IniReadString(file_, "A", "k"), "v");
}

TEST_F(IniFileTest, AFailedWriteLeavesTheOldFile) {
  const std::string v1 = "1", v2 = "2";
  ASSERT_TRUE(IniWriteString(file_, "A", "k", &v1));
  // The hook makes every write of the atomic writer fail with ENOSPC. It is removed right after,
  // so it cannot reach later tests.
  AtomicFileWriter::SetWriteHookForTests([](int, const void*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  });
  EXPECT_FALSE(IniWriteString(file_, "A", "k", &v2));
  AtomicFileWriter::SetWriteHookForTests(nullptr);
  EXPECT_EQ(*IniReadString(file_, "A", "k"), "1");
}

TEST_F(IniFileTest, ConcurrentWritersLoseNothing) {
  // Each thread owns one section. Every value is unique: thread 2, key 7 writes 2007. All 100 keys
  // must be present afterwards, so each read-modify-write of the whole file must not overwrite
  // another thread's write.
  constexpr int kThreads = 4, kKeys = 25;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int k = 0; k < kKeys; ++k) {
        const std::string v = std::to_string(t * 1000 + k);
        IniWriteString(file_, "S" + std::to_string(t), "k" + std::to_string(k), &v);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t)
    for (int k = 0; k < kKeys; ++k)
      EXPECT_EQ(IniValueToInt(*IniReadString(file_, "S" + std::to_string(t), "k" + std::to_string(k))),
                t * 1000 + k);
}

}  // namespace
}  // namespace rv
