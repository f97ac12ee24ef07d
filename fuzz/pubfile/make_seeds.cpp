// Writes the fuzzers' starting inputs from publications made by our packer: every encoding,
// packed and plain parts, submenus, a single-article file, and their packing tables with parts.
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/base/paths.h"
#include "core/pubfile/packer.h"

namespace {

// Builds seeds for the load and unpack fuzzers from six packed publications, one for each pair of
// encoding and compression setting. Each is packed into a work folder, and a load seed is written
// as a flag byte, a 4-byte little-endian control length, the control file and the data file. When
// the control file holds PAK2 and the data file holds TEXT, an unpack seed is also written: a
// 2-byte body length, the table body and the first stored part. Source supplies the publication;
// Le and Write assemble and store the bytes.
void Write(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// Least significant byte first, so Le(300, 2) gives 0x2C then 0x01.
std::string Le(uint32_t v, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  return out;
}

// The two menus point at each other through submenu items. Article 0 is listed in the first menu
// and articles 1 and 2 in the second. Each article's parts are the three texts rotated, so article
// 1 starts with the second text.
ph::PackSource Source(ph::PackEncoding encoding, ph::PackCompression compression) {
  ph::PackSource s;
  s.identity = {1, "Siemen", "Siemen 1.1.2026", 1, 2026, 1, 1, 0};
  s.encoding = encoding;
  s.compression = compression;
  s.menus.push_back(ph::PackMenu{"Pääsivu", {}});
  s.menus.push_back(ph::PackMenu{"Osasto", {}});
  s.menus[0].items.push_back(ph::PackItem{ph::PackItem::kSubmenu, 1, ""});
  s.menus[1].items.push_back(ph::PackItem{ph::PackItem::kSubmenu, 0, "Takaisin"});
  const char* texts[] = {"Kokous pidetään 5. toukokuuta, esim. kello 17.",
                         "\"Ääkköset\" ovat å, ä ja ö; hinta 12 €.", "Lyhyt."};
  for (int i = 0; i < 3; ++i) {
    ph::PackArticle a;
    a.title = std::string("Juttu ") + char('1' + i);
    a.parts = {texts[i], texts[(i + 1) % 3], texts[(i + 2) % 3]};
    a.dataFile = i == 0 ? 0 : 1;
    s.articles.push_back(a);
    s.menus[i == 0 ? 0 : 1].items.push_back(ph::PackItem{ph::PackItem::kArticle, i, ""});
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pubfile_fuzz_seeds LOAD_CORPUS UNPACK_CORPUS\n");
    return 2;
  }
  const std::string loadDir = std::string(argv[1]) + "/";
  const std::string unpackDir = std::string(argv[2]) + "/";
  std::filesystem::create_directories(loadDir);
  std::filesystem::create_directories(unpackDir);
  const std::string work = (std::filesystem::temp_directory_path() / "rvseeds").string() + "/";
  std::filesystem::create_directories(work);
  int n = 0;
  for (ph::PackEncoding e : {ph::PackEncoding::Utf8, ph::PackEncoding::EightBit, ph::PackEncoding::TwoSection}) {
    for (ph::PackCompression c : {ph::PackCompression::Never, ph::PackCompression::Always}) {
      ph::PackSource s = Source(e, c);
      // The encoding loop is outer, so seed 1 is UTF-8 packed with compression always on; it
      // becomes a single-article file with no menus.
      if (n == 1) s.menus.clear(), s.articles.resize(1), s.articles[0].dataFile = 0;
      // Seed 2 is eight-bit with compression never used; it gets an extension chunk.
      if (n == 2) s.hasExts = true, s.chunks.push_back(ph::PackChunk{"XTRA", "abc", 0});
      std::string error;
      if (!ph::PackPublication(s, work + "s.rvf", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
      }
      std::string control, data;
      rv::ReadWholeFile(work + "s.rvf", control);
      rv::ReadWholeFile(work + "s.001", data);
      std::remove((work + "s.001").c_str());
      // Seeds 2 and 5 get 0x0C, a full load followed by archiving. The rest take bit 0 from n, so
      // seeds 1 and 3 load in "-dos" mode.
      const uint8_t flags = static_cast<uint8_t>(n % 3 == 2 ? 0x0C : (n & 1));
      Write(loadDir + "seed" + std::to_string(n), std::string(1, char(flags)) +
                                                    Le(static_cast<uint32_t>(control.size()), 4) +
                                                    control + data);
      // The packing table followed by the first packed part of the data file.
      const size_t pak2 = control.find("PAK2");
      const size_t text = data.find("TEXT");
      if (pak2 != std::string::npos && text != std::string::npos) {
        // The two bytes after the tag give the body's length, and the body starts 8 bytes after
        // the tag; for example, bytes 0x20 0x01 give a body of 288 bytes.
        const uint32_t length = static_cast<uint8_t>(control[pak2 + 4]) |
                                (static_cast<uint8_t>(control[pak2 + 5]) << 8);
        const std::string body = control.substr(pak2 + 8, length);
        // The part begins 12 bytes after TEXT. Its first two bytes are its stored length, and its
        // stored bytes start 4 bytes in.
        const size_t partStart = text + 12;
        const uint32_t stored = static_cast<uint8_t>(data[partStart]) |
                                (static_cast<uint8_t>(data[partStart + 1]) << 8);
        Write(unpackDir + "seed" + std::to_string(n),
              Le(static_cast<uint32_t>(body.size()), 2) + body + data.substr(partStart + 4, stored));
      }
      ++n;
    }
  }
  std::filesystem::remove_all(work);
  // An empty .stamp file is written only after every seed has been written.
  Write(loadDir + ".stamp", "");
  return 0;
}
