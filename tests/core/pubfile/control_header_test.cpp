// The head of a control file (header line, section, "ALKU") read from memory (the library's
// scan) and from the open file (the full load): both readings agree, damaged heads included.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "core/base/atomic_file.h"
#include "core/pubfile/control_header.h"
#include "core/pubfile/control_scan.h"
#include "core/pubfile/val_reader.h"
#include "support/publication_builder.h"

namespace ph {
namespace {

using test::Article;
using test::FlatSource;
using test::Pack;
using test::TempFolder;

// Packs the source into src.rvf and returns its bytes. Each call overwrites the same file.
std::string Packed(TempFolder& dir, const PackSource& s) {
  Pack(s, dir.File("src.rvf"));
  return test::ReadAll(dir.File("src.rvf"));
}

// A one-article source whose header line text is replaced by the given text.
PackSource WithHeader(std::string header) {
  PackSource s = FlatSource({Article("A", {"a"})});
  s.header = std::move(header);
  return s;
}

TEST(ControlHeader, MemoryAndFileReadTheSameHead) {
  TempFolder dir;
  const std::string good = Packed(dir, FlatSource({Article("A", {"a"})}));
  // The offset of the ALKU tag, used to cut and damage the good file in the cases below.
  const size_t alku = good.find("ALKU");
  PackSource eightBit = FlatSource({Article("A", {"x"})}, PackEncoding::EightBit);
  eightBit.identity.name = "Äänilehti";
  PackSource alkuLong = FlatSource({Article("A", {"x"})});
  // alkuLengthDelta makes the stored ALKU length differ from the size of its fields, which both
  // readings must refuse.
  alkuLong.alkuLengthDelta = 1;

  // ok tells whether both readings succeed, and the other fields are checked only in that case.
  // With -dos, a two-section file is read from its first section, at offset 0, which is 8-bit.
  struct Case {
    const char* name;
    std::string bytes;
    bool dos;
    bool ok;
    bool eightBit;
    bool sectioned;  // a second section read from its offset
    std::string identityName;
  } cases[] = {
      {"UTF-8", good, false, true, false, false, "Testilehti"},
      {"8-bit", Packed(dir, eightBit), false, true, true, false, "Äänilehti"},
      {"two sections", Packed(dir, FlatSource({Article("Yksi", {"ä"})}, PackEncoding::TwoSection)), false, true,
       false, true, "Testilehti"},
      {"two sections, -dos", Packed(dir, FlatSource({Article("Yksi", {"ä"})}, PackEncoding::TwoSection)), true,
       true, true, false, "Testilehti"},
      {"header longer than kept", Packed(dir, WithHeader(std::string(300, 'h'))), false, true, true, false,
       "Testilehti"},
      {"header longer than a read", Packed(dir, WithHeader(std::string(9000, 'h'))), false, true, true, false,
       "Testilehti"},
      {"empty", "", false, false, false, false, ""},
      {"no header end", "Unicode utf-8 urvf ei loppumerkkia", false, false, false, false, ""},
      {"header only", good.substr(0, alku), false, false, false, false, ""},
      {"first chunk not ALKU", good.substr(0, alku) + "PVAL" + good.substr(alku + 4), false, false, false, false, ""},
      {"cut inside ALKU", good.substr(0, alku + 12), false, false, false, false, ""},
      {"ALKU one byte long", Packed(dir, alkuLong), false, false, false, false, ""},
      {"section offset past the end", "Ravikaohjelman urvf=99999\r\n\x1A", false, false, false, false, ""},
      {"section offset negative", "Ravikaohjelman urvf=-5\r\n\x1A", false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("case.rvf");
    // The same bytes are written to disk so that the memory reading and the file reading see
    // identical input.
    ASSERT_TRUE(rv::WriteFileAtomically(path, c.bytes));
    MemoryControlBytes memory(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
    ControlHeader fromMemory;
    // ReadControlHeader works over either byte source. The dos flag decides which section of a
    // two-section file is read.
    const bool memoryOk = ReadControlHeader(memory, c.dos, fromMemory);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    FileControlBytes onDisk(file);
    ControlHeader fromFile;
    const bool fileOk = ReadControlHeader(onDisk, c.dos, fromFile);
    std::fclose(file);

    EXPECT_EQ(memoryOk, c.ok);
    EXPECT_EQ(fileOk, c.ok);
    // For a refused head, only the result is compared.
    if (!c.ok) continue;
    EXPECT_EQ(fromMemory.line, fromFile.line);
    // The line as it stands at its section's start, to its 0x1A or cut at 255 bytes.
    const std::string& line = fromMemory.line;
    // The kept line is an exact copy of the bytes at sectionOffset.
    EXPECT_EQ(c.bytes.compare(static_cast<size_t>(fromMemory.sectionOffset), line.size(), line), 0);
    // A line shorter than 255 bytes ends in 0x1A. The 300-byte and 9000-byte headers are cut to
    // exactly 255 bytes.
    EXPECT_TRUE(line.size() == 255u || (line.size() < 255u && line.back() == '\x1A')) << line.size();
    EXPECT_EQ(fromMemory.eightBit, c.eightBit);
    EXPECT_EQ(fromFile.eightBit, c.eightBit);
    // Only the UTF-8 section of a two-section file, read without dos, starts past offset 0.
    EXPECT_EQ(fromMemory.sectionOffset > 0, c.sectioned);
    EXPECT_EQ(fromFile.sectionOffset, fromMemory.sectionOffset);
    EXPECT_EQ(fromMemory.identity.name, c.identityName);
    EXPECT_EQ(fromFile.identity.name, c.identityName);
    EXPECT_EQ(fromFile.identity.subtitle, fromMemory.identity.subtitle);
    EXPECT_EQ(fromFile.chunksAt, fromMemory.chunksAt);
    // chunksAt points at the PVAL tag of the first menu, the chunk that follows ALKU.
    EXPECT_EQ(c.bytes.compare(static_cast<size_t>(fromMemory.chunksAt), 4, "PVAL"), 0);
  }
}

}  // namespace
}  // namespace ph
