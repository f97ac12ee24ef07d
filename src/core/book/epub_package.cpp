/*
 * Reads an EPUB's container, package and encryption documents into plain structures.
 * ParseContainer finds the package document's path, and ParsePackage fills a PackageDocument with
 * metadata, manifest items resolved against that path, and the spine, which the lookup methods
 * then search. IsEncryptionBlocking checks each resource ParseEncryption lists against the parsed
 * package, so the package must be parsed first for the media-type check to apply.
 */
#include "core/book/epub_package.h"

#include "core/book/book_href.h"
#include "core/book/book_xml.h"
#include "core/log/log.h"

namespace rv::book {
namespace {

// Only the characters of s are folded to lower case, so suffix must be given in lower case:
// "Track.MP3" ends with ".mp3" but never with ".MP3".
bool EndsWithNoCase(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    char c = s[s.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Appends value to a comma-separated list and skips empty values: "A" then "B" gives "A, B".
void Join(std::string& list, const std::string& value) {
  if (value.empty()) return;
  if (!list.empty()) list += ", ";
  list += value;
}

}  // namespace

const ManifestItem* PackageDocument::ItemById(std::string_view id) const {
  const auto it = indexById.find(std::string(id));
  return it == indexById.end() ? nullptr : &manifest[it->second];
}

const ManifestItem* PackageDocument::ItemByPath(std::string_view path) const {
  for (const ManifestItem& item : manifest) {
    if (item.path == path) return &item;
  }
  return nullptr;
}

const ManifestItem* PackageDocument::NavItem() const {
  for (const ManifestItem& item : manifest) {
    if (HasToken(item.properties, "nav")) return &item;
  }
  return nullptr;
}

const ManifestItem* PackageDocument::NcxItem() const {
  // The spine's toc id wins when it names a manifest item; otherwise the first item with the NCX
  // media type is taken.
  if (const ManifestItem* item = tocId.empty() ? nullptr : ItemById(tocId)) return item;
  for (const ManifestItem& item : manifest) {
    if (item.mediaType == "application/x-dtbncx+xml") return &item;
  }
  return nullptr;
}

bool ParseContainer(std::string_view bytes, std::string& packagePath) {
  const XmlDoc doc = ParseXml(bytes);
  const xmlNode* root = RootElement(doc);
  if (!IsElement(root, "container")) return false;
  std::string fallback;
  // The first rootfile with the package media type is taken at once; otherwise the first rootfile
  // whose path resolves is used.
  for (const xmlNode* rootfile : Descendants(root, "rootfile")) {
    std::string path;
    std::string fragment;
    if (!ResolveHref("", Attr(rootfile, "full-path"), path, fragment)) continue;
    if (Attr(rootfile, "media-type") == "application/oebps-package+xml") {
      packagePath = path;
      return true;
    }
    if (fallback.empty()) fallback = path;
  }
  if (fallback.empty()) return false;
  packagePath = fallback;
  return true;
}

bool ParsePackage(std::string_view bytes, const std::string& packagePath, PackageDocument& out) {
  const XmlDoc doc = ParseXml(bytes);
  const xmlNode* root = RootElement(doc);
  if (!IsElement(root, "package")) return false;
  // The output is reset only after the root is known to be a package, so a false return leaves out
  // untouched.
  out = PackageDocument();
  if (const xmlNode* metadata = FirstChild(root, "metadata")) {
    // EPUB 2 may wrap Dublin Core in dc-metadata.
    for (const xmlNode* m : Descendants(metadata, nullptr)) {
      if (m == metadata) continue;
      const std::string name = LocalName(m);
      const std::string text = TextOf(m);
      if (name == "title" && out.metadata.title.empty()) out.metadata.title = text;
      if (name == "creator") Join(out.metadata.creator, text);
      if (name == "language" && out.metadata.language.empty()) out.metadata.language = text;
    }
  }
  for (const xmlNode* item : Descendants(FirstChild(root, "manifest"), "item")) {
    ManifestItem m;
    m.id = Attr(item, "id");
    m.mediaType = Attr(item, "media-type");
    m.properties = Attr(item, "properties");
    m.mediaOverlay = Attr(item, "media-overlay");
    std::string fragment;
    // An item whose href fails to resolve against the package path gets neither a manifest entry
    // nor an index entry, so ItemById returns null for it.
    if (!ResolveHref(packagePath, Attr(item, "href"), m.path, fragment)) {
      LogLine("CBK:Package, manifest item %s leads out of the book; left out", m.id.c_str());
      continue;
    }
    // emplace leaves an existing id alone, so with duplicate ids the index points at the first
    // item.
    out.indexById.emplace(m.id, out.manifest.size());
    out.manifest.push_back(std::move(m));
  }
  const xmlNode* spine = FirstChild(root, "spine");
  out.tocId = Attr(spine, "toc");
  for (const xmlNode* ref : Children(spine, "itemref")) {
    out.spine.push_back({Attr(ref, "idref"), Attr(ref, "linear") != "no"});
  }
  return true;
}

std::vector<EncryptedResource> ParseEncryption(std::string_view bytes) {
  std::vector<EncryptedResource> out;
  const XmlDoc doc = ParseXml(bytes);
  const xmlNode* root = RootElement(doc);
  if (root == nullptr) {
    LogLine("CBK:Package, META-INF/encryption.xml does not parse");
    return out;
  }
  for (const xmlNode* data : Descendants(root, "EncryptedData")) {
    std::string algorithm;
    if (const xmlNode* method = FirstChild(data, "EncryptionMethod")) algorithm = Attr(method, "Algorithm");
    const bool obfuscation = algorithm == "http://www.idpf.org/2008/embedding" ||
                             algorithm == "http://ns.adobe.com/pdf/enc#RC";
    for (const xmlNode* ref : Descendants(data, "CipherReference")) {
      EncryptedResource r;
      std::string fragment;
      if (!ResolveHref("", Attr(ref, "URI"), r.path, fragment)) continue;
      r.obfuscationOnly = obfuscation;
      out.push_back(std::move(r));
    }
  }
  return out;
}

bool IsEncryptionBlocking(const EncryptedResource& resource, const PackageDocument& package) {
  if (resource.obfuscationOnly) return false;
  // A manifest entry decides by media type: "audio/mpeg" blocks through the "audio/" prefix test,
  // while "image/png" never does.
  if (const ManifestItem* item = package.ItemByPath(resource.path)) {
    const std::string& t = item->mediaType;
    return t == "application/xhtml+xml" || t == "text/html" || t == "image/svg+xml" ||
           t == "application/smil+xml" || t.rfind("audio/", 0) == 0 || t == "application/x-dtbncx+xml";
  }
  // Without a manifest entry the name decides: "Audio/Track.MP3" blocks because the suffix check
  // ignores case.
  for (const char* ext : {".xhtml", ".html", ".htm", ".smil", ".smi", ".mp3", ".mp4", ".m4a", ".aac", ".ogg",
                          ".opus", ".wav"}) {
    if (EndsWithNoCase(resource.path, ext)) return true;
  }
  return false;
}

}  // namespace rv::book
