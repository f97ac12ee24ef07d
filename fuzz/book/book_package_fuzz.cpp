// Any bytes as the EPUB container, the package document and encryption.xml. Whatever the package
// holds, every manifest path it keeps must stay inside the book.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/book/epub_package.h"

namespace {

bool Inside(const std::string& path) {
  return !path.empty() && path.front() != '/' && path != ".." && path.rfind("../", 0) != 0 &&
         path.find("/../") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string packagePath;
  if (rv::book::ParseContainer(bytes, packagePath) && !Inside(packagePath)) std::abort();
  rv::book::PackageDocument package;
  if (rv::book::ParsePackage(bytes, "OEBPS/content.opf", package)) {
    for (const rv::book::ManifestItem& item : package.manifest) {
      if (!Inside(item.path)) std::abort();
    }
    package.NavItem();
    package.NcxItem();
  }
  for (const rv::book::EncryptedResource& r : rv::book::ParseEncryption(bytes)) {
    if (!Inside(r.path)) std::abort();
    rv::book::IsEncryptionBlocking(r, package);
  }
  return 0;
}
