// Loading any bytes as a control file (with the rest of the input as its first data file) and
// reading every article it lists; optionally archiving the first one and loading the copy. A
// full load and the library's quick check must refuse the same inputs and read the same title.
// Input: one flag byte (bit 0 "-dos", bit 1 header only, bits 2 and 3 both set: archive), the control file's
// length (32-bit), the control file, then the data file.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/pubfile/control_scan.h"
#include "core/pubfile/val_reader.h"

namespace {

const std::string& Folder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "rvfuzz_XXXXXX").string();
    return mkdtemp(pattern.data()) ? pattern + "/" : std::string("/tmp/");
  }();
  return folder;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 5) return 0;
  const uint8_t flags = data[0];
  size_t controlSize = data[1] | (data[2] << 8) | (data[3] << 16) | (size_t{data[4]} << 24);
  const uint8_t* rest = data + 5;
  const size_t restSize = size - 5;
  if (controlSize > restSize) controlSize = restSize;
  const std::string control = Folder() + "f.rvf";
  WriteFile(control, rest, controlSize);
  WriteFile(Folder() + "f.001", rest + controlSize, restSize - controlSize);

  ph::CVsaValReader reader;
  reader.SetDosMode(flags & 1);
  const bool headerOnly = (flags & 2) != 0;
  const bool loaded = reader.Load(control, headerOnly);
  if (!headerOnly) {
    ph::ControlFileFacts facts;
    const bool scanned = ph::CControlFileScanner::ScanBytes(rest, controlSize, flags & 1, facts);
    if (scanned != loaded) __builtin_trap();
    if (loaded && (facts.header != reader.HeaderLine() ||
                   facts.identity.name != reader.Identity().name ||
                   facts.identity.subtitle != reader.Identity().subtitle ||
                   facts.publicationTitle != reader.PublicationTitle())) {
      __builtin_trap();
    }
  }
  if (!loaded) return 0;
  const int count = reader.ArticleCount() < 512 ? reader.ArticleCount() : 512;
  for (int i = 0; i < count; ++i) {
    std::string text;
    reader.ReadArticle(*reader.ArticleAt(i), text);
  }
  reader.PublicationTitle();
  reader.ClassifyHeader();
  if ((flags & 0x0C) == 0x0C && count > 0) {
    std::string error;
    const std::string copy = Folder() + "copy.rvf";
    if (ph::ArchiveArticle(reader, *reader.ArticleAt(0), copy, "Arkisto", "Nimi", 1, error)) {
      ph::CVsaValReader again;
      std::string text;
      if (again.Load(copy) && again.ArticleCount() == 1) again.ReadArticle(*again.ArticleAt(0), text);
      std::remove(copy.c_str());
    }
  }
  return 0;
}
