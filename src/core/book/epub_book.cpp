// Reading an EPUB: container, package, encryption check, spine, navigation and page list.
#include <unordered_map>
#include <utility>

#include "core/book/book_readers.h"
#include "core/book/book_texts.h"
#include "core/book/daisy_smil.h"
#include "core/book/epub_nav.h"
#include "core/book/epub_package.h"
#include "core/log/log.h"

namespace rv::book {
namespace {

// Fixed locations from the container layout, relative to the root of the archive.
constexpr const char* kContainer = "META-INF/container.xml";
constexpr const char* kEncryption = "META-INF/encryption.xml";
constexpr const char* kRights = "META-INF/rights.xml";

// The navigation document first; an EPUB 2 (or an EPUB 3 whose nav cannot be read) falls back to
// its NCX.
bool ReadNavigation(IBookFiles& files, const PackageDocument& package, Navigation& nav) {
  std::string bytes;
  std::string error;
  if (const ManifestItem* item = package.NavItem()) {
    if (files.Read(item->path, bytes, error) && ParseNavDocument(bytes, item->path, nav)) return true;
    LogLine("CBK:Epub, navigation document %s cannot be read; trying the NCX", item->path.c_str());
  }
  if (const ManifestItem* item = package.NcxItem()) {
    // bytes and error are reused here, so the NCX read overwrites whatever the failed nav read
    // left in them.
    if (files.Read(item->path, bytes, error) && ParseNcx(bytes, item->path, nav)) return true;
    LogLine("CBK:Epub, NCX %s cannot be read", item->path.c_str());
  }
  return false;
}

// The narration of a spine document from its media overlay (the clips of every par that shows
// text of the document, in playing order), read when its article is first needed. A SMIL that
// cannot be read leaves the article without narration.
class OverlayLinks final : public IArticleLinks {
 public:
  struct Overlay {
    std::string id;    // the overlay's manifest id, as the spine document names it
    std::string path;  // its SMIL; empty when the manifest has no such item
  };
  explicit OverlayLinks(std::vector<Overlay> overlays) : overlays_(std::move(overlays)) {}

  // Each call reads and parses the SMIL anew; nothing is cached between articles that share one
  // overlay.
  void CompleteArticle(std::vector<BookArticle>& articles, size_t index, IBookFiles& files) override {
    const Overlay& overlay = overlays_[index];
    // An empty id means the spine item names no media overlay, so the article gets no clips.
    if (overlay.id.empty()) return;
    BookArticle& a = articles[index];
    std::string bytes;
    std::string error;
    SmilDocument smil;
    if (overlay.path.empty() || !files.Read(overlay.path, bytes, error) || !ParseSmil(bytes, overlay.path, smil)) {
      LogLine("CBK:Epub, media overlay %s of %s cannot be read; the text is read with speech", overlay.id.c_str(),
              a.href.c_str());
      return;
    }
    for (const SmilPar& par : smil.pars) {
      // Pars with no text (audio only) are kept, while pars that show another document are
      // skipped. An overlay shared by several documents therefore gives each document only its own
      // narration.
      if (!par.textPath.empty() && par.textPath != a.href) continue;
      a.clips.insert(a.clips.end(), par.clips.begin(), par.clips.end());
    }
  }
  // Page fragments come from the navigation, so overlays add nothing to pages.
  void CompletePage(BookPage&, size_t, const BookArticle&, IBookFiles&) override {}

 private:
  std::vector<Overlay> overlays_;  // one per article
};

}  // namespace

bool ReadEpubPackage(IBookFiles& files, const std::string& name, PackageDocument& package, std::string& error) {
  std::string bytes;
  std::string readError;
  std::string packagePath;
  const bool haveContainer = files.Read(kContainer, bytes, readError);
  const bool containerParsed = haveContainer && ParseContainer(bytes, packagePath);
  const bool havePackage = containerParsed && files.Read(packagePath, bytes, readError);
  const bool packageParsed = havePackage && ParsePackage(bytes, packagePath, package);
  if (!packageParsed || package.metadata.title.empty()) package.metadata.title = name;
  const std::string& title = package.metadata.title;

  // This check comes before the package errors, so a book with rights.xml reports as encrypted
  // even when its package is missing or damaged.
  if (files.Exists(kRights)) {
    LogLine("CBK:Epub, %s has %s", name.c_str(), kRights);
    error = BookEncryptedText(title);
    return false;
  }
  // A file that cannot be read means "no package": either container.xml is absent or the package
  // path it names is. readError holds the last failed read.
  if (!haveContainer || (containerParsed && !havePackage)) {
    LogLine("CBK:Epub, %s: %s", name.c_str(), readError.c_str());
    error = BookNoPackageText(name);
    return false;
  }
  // The remaining cases: the container was read but did not parse, or the package was read but did
  // not parse.
  if (!containerParsed || !packageParsed) {
    LogLine("CBK:Epub, %s: the %s does not parse", name.c_str(), containerParsed ? "package document" : "container");
    error = BookBadPackageText(name);
    return false;
  }
  // Without an encryption.xml nothing is checked. Each resource it lists is judged against the
  // package by IsEncryptionBlocking, and the first blocking one stops the book.
  if (files.Read(kEncryption, bytes, readError)) {
    for (const EncryptedResource& r : ParseEncryption(bytes)) {
      if (IsEncryptionBlocking(r, package)) {
        LogLine("CBK:Epub, %s: %s is encrypted", name.c_str(), r.path.c_str());
        error = BookEncryptedText(title);
        return false;
      }
    }
  }
  return true;
}

bool ReadEpub(std::unique_ptr<IBookFiles> files, const std::string& name, BookParts& out, std::string& error) {
  PackageDocument package;
  if (!ReadEpubPackage(*files, name, package, error)) return false;
  const std::string& title = package.metadata.title;
  out = BookParts();
  out.kind = BookKind::Epub;
  out.metadata = package.metadata;
  // Maps a document path to its 1-based article number, the form that NavEntry.article and
  // BookPage use; 0 means no article.
  std::unordered_map<std::string, int> articleOfPath;
  std::vector<OverlayLinks::Overlay> overlays;
  bool anyOverlay = false;
  for (const SpineItem& ref : package.spine) {
    const ManifestItem* item = package.ItemById(ref.idref);
    if (item == nullptr) {
      LogLine("CBK:Epub, spine item %s is not in the manifest; left out", ref.idref.c_str());
      continue;
    }
    if (!files->Exists(item->path)) {
      LogLine("CBK:Epub, spine item %s is missing from the book; left out", item->path.c_str());
      continue;
    }
    // A path listed twice in the spine becomes one article and keeps the first listing's linear
    // flag: spine a, b, a gives article 1 = a and article 2 = b.
    if (articleOfPath.count(item->path) != 0) continue;
    BookArticle article;
    article.href = item->path;
    article.linear = ref.linear;
    out.articles.push_back(std::move(article));
    const ManifestItem* smil = item->mediaOverlay.empty() ? nullptr : package.ItemById(item->mediaOverlay);
    // overlays stays parallel to out.articles, with one element pushed per article, so
    // OverlayLinks can index it by the article's 0-based index. Its path is empty when the overlay
    // id names no manifest item.
    overlays.push_back({item->mediaOverlay, smil != nullptr ? smil->path : std::string()});
    anyOverlay = anyOverlay || !item->mediaOverlay.empty();
    // The size after the push is this article's 1-based number.
    articleOfPath[item->path] = static_cast<int>(out.articles.size());
  }
  if (out.articles.empty()) {
    LogLine("CBK:Epub, %s has no readable spine item", name.c_str());
    error = BookNoTextText(title);
    return false;
  }

  Navigation nav;
  std::vector<NavEntry> entries;
  // When neither the nav document nor the NCX reads, the page list stays empty and the titles come
  // from the fallback below.
  if (ReadNavigation(*files, package, nav)) {
    for (const NavPoint& p : nav.toc) {
      // The article stays 0 until the entry's path is matched. An entry that leads outside the
      // spine keeps its place in the tree but leads to no article.
      NavEntry e{p.title, p.level, 0, p.fragment};
      if (!p.path.empty()) {
        const auto it = articleOfPath.find(p.path);
        if (it != articleOfPath.end()) {
          e.article = it->second;
        } else {
          LogLine("CBK:Epub, navigation entry %s leads to %s, which is not in the spine", p.title.c_str(),
                  p.path.c_str());
        }
      }
      // An article takes its title from the first entry that leads to it.
      if (e.article > 0 && out.articles[static_cast<size_t>(e.article - 1)].title.empty()) {
        out.articles[static_cast<size_t>(e.article - 1)].title = p.title;
      }
      entries.push_back(std::move(e));
    }
    for (const NavPoint& p : nav.pages) {
      const auto it = articleOfPath.find(p.path);
      // Pages in documents outside the spine are dropped without a log line.
      if (it == articleOfPath.end()) continue;
      out.pages.push_back({p.title, it->second, p.fragment, -1});
    }
  }
  for (size_t i = 0; i < out.articles.size(); ++i) {
    // Untitled articles get a numbered section title, counting from 1.
    if (out.articles[i].title.empty()) out.articles[i].title = BookSectionTitle(static_cast<int>(i + 1));
  }
  // With no navigation entries at all, the tree is one flat level that lists each article.
  if (entries.empty()) {
    for (size_t i = 0; i < out.articles.size(); ++i) {
      entries.push_back({out.articles[i].title, 1, static_cast<int>(i + 1), ""});
    }
  }
  out.nav = BuildNavTree(entries);
  // links stays unset when no spine item names an overlay.
  if (anyOverlay) out.links = std::make_unique<OverlayLinks>(std::move(overlays));
  // The file source moves into the result last, after every read made through it.
  out.files = std::move(files);
  return true;
}

}  // namespace rv::book
