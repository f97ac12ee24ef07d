// The EPUB container and package documents: META-INF/container.xml names the package document;
// the package gives the metadata, the manifest and the spine. META-INF/encryption.xml names the
// encrypted resources.
#pragma once

#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "core/book/book_model.h"

namespace rv::book {

struct ManifestItem {
  std::string id;
  std::string path;  // inside the book
  std::string mediaType;
  std::string properties;
  std::string mediaOverlay;  // id of the SMIL item that narrates this one (EPUB 3 media overlays)
};

struct SpineItem {
  std::string idref;
  bool linear = true;
};

struct PackageDocument {
  BookMetadata metadata;
  std::vector<ManifestItem> manifest;  // items whose href stays inside the book
  std::vector<SpineItem> spine;
  std::string tocId;                   // the spine's "toc": the NCX of an EPUB 2
  std::unordered_map<std::string, size_t> indexById;  // manifest index of each id (the first)

  const ManifestItem* ItemById(std::string_view id) const;
  const ManifestItem* ItemByPath(std::string_view path) const;
  const ManifestItem* NavItem() const;  // properties "nav"
  const ManifestItem* NcxItem() const;  // the spine's toc, else the first NCX of the manifest
};

// The package document's path; false when the container names none.
bool ParseContainer(std::string_view bytes, std::string& packagePath);
// False when the bytes are not a package document.
bool ParsePackage(std::string_view bytes, const std::string& packagePath, PackageDocument& out);
// The paths (inside the book) of the resources encryption.xml lists, with whether each is only
// obfuscated (a font's obfuscation algorithm), which is no encryption.
struct EncryptedResource {
  std::string path;
  bool obfuscationOnly = false;
};
std::vector<EncryptedResource> ParseEncryption(std::string_view bytes);
// Whether an encrypted resource keeps the book from being read: a content document, SMIL or
// audio file (by its manifest media type, else by its name).
bool IsEncryptionBlocking(const EncryptedResource& resource, const PackageDocument& package);

}  // namespace rv::book
