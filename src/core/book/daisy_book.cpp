// Reading a DAISY 2.02 book: the NCC's headings become the articles and the navigation, each
// heading's SMIL par leads to the text fragment where its article starts and gives its audio
// clips; the page spans become the page list.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "core/book/book_readers.h"
#include "core/book/book_texts.h"
#include "core/book/daisy_ncc.h"
#include "core/book/daisy_smil.h"
#include "core/log/log.h"

namespace rv::book {
namespace {

bool IsSmilPath(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext == "smil" || ext == "smi";
}

// Where an NCC entry leads: its SMIL and par (par -1 when the link names a content document
// directly, or nothing).
struct Target {
  const SmilDocument* smil = nullptr;
  std::string smilPath;
  int par = -1;
  std::string textPath;
  std::string textFragment;
};

// Each SMIL is read once; one that cannot be read is remembered as such.
class SmilCache {
 public:
  const SmilDocument* Get(const std::string& path, IBookFiles& files) {
    const auto it = docs_.find(path);
    if (it != docs_.end()) return it->second.get();
    auto doc = std::make_unique<SmilDocument>();
    std::string bytes;
    std::string error;
    if (!files.Read(path, bytes, error) || !ParseSmil(bytes, path, *doc)) {
      LogLine("CBK:Daisy, SMIL %s cannot be read: %s", path.c_str(), error.empty() ? "no document" : error.c_str());
      doc.reset();
    }
    return (docs_[path] = std::move(doc)).get();
  }

 private:
  std::map<std::string, std::unique_ptr<SmilDocument>> docs_;
};

Target Resolve(const NccEntry& entry, SmilCache& smils, IBookFiles& files) {
  Target t;
  if (entry.path.empty()) return t;
  if (!IsSmilPath(entry.path)) {
    t.textPath = entry.path;
    t.textFragment = entry.fragment;
    return t;
  }
  t.smil = smils.Get(entry.path, files);
  t.smilPath = entry.path;
  if (t.smil == nullptr) return t;
  t.par = entry.fragment.empty() ? 0 : t.smil->ParOf(entry.fragment);
  if (t.par < 0 || t.par >= static_cast<int>(t.smil->pars.size())) {
    LogLine("CBK:Daisy, %s#%s names no par", entry.path.c_str(), entry.fragment.c_str());
    t.par = -1;
    return t;
  }
  // The first par from here on that shows text gives the fragment (a heading's own par may
  // play a sound only).
  for (size_t i = static_cast<size_t>(t.par); i < t.smil->pars.size(); ++i) {
    const SmilPar& p = t.smil->pars[i];
    if (!p.textPath.empty()) {
      t.textPath = p.textPath;
      t.textFragment = p.textFragment;
      break;
    }
    if (i > static_cast<size_t>(t.par)) break;
  }
  return t;
}

// The NCC's links are followed when their article or page is first needed: a long book opens
// without reading its SMIL files, and a SMIL that cannot be read is logged when it is met.
class DaisyLinks final : public IArticleLinks {
 public:
  DaisyLinks(std::vector<NccEntry> headings, std::vector<NccEntry> pages)
      : headings_(std::move(headings)), pages_(std::move(pages)), targets_(headings_.size()) {}

  void CompleteArticle(std::vector<BookArticle>& articles, size_t index, IBookFiles& files) override {
    BookArticle& a = articles[index];
    const Target& t = TargetOf(index, files);
    a.href = t.textPath;
    a.fragment = t.textFragment;
    const Target* next = index + 1 < targets_.size() ? &TargetOf(index + 1, files) : nullptr;
    if (next != nullptr && !a.href.empty() && next->textPath == a.href) a.endFragment = next->textFragment;
    if (t.smil == nullptr || t.par < 0) return;
    // The narration runs from the heading's par to the next heading's par in the same SMIL, or
    // to the SMIL's end.
    size_t end = t.smil->pars.size();
    if (next != nullptr && next->smil == t.smil && next->par > t.par) end = static_cast<size_t>(next->par);
    for (size_t p = static_cast<size_t>(t.par); p < end; ++p) {
      for (const AudioClip& clip : t.smil->pars[p].clips) a.clips.push_back(clip);
    }
  }

  void CompletePage(BookPage& page, size_t index, const BookArticle& article, IBookFiles& files) override {
    const Target t = Resolve(pages_[index], smils_, files);
    if (!t.textPath.empty() && t.textPath == article.href) page.fragment = t.textFragment;
  }

 private:
  const Target& TargetOf(size_t index, IBookFiles& files) {
    if (!targets_[index]) targets_[index] = Resolve(headings_[index], smils_, files);
    return *targets_[index];
  }

  std::vector<NccEntry> headings_;  // one per article
  std::vector<NccEntry> pages_;     // one per page of the page list
  std::vector<std::optional<Target>> targets_;
  SmilCache smils_;
};

}  // namespace

bool ReadDaisy(std::unique_ptr<IBookFiles> files, const std::string& nccPath, const std::string& name,
               BookParts& out, std::string& error) {
  std::string bytes;
  std::string readError;
  if (!files->Read(nccPath, bytes, readError)) {
    LogLine("CBK:Daisy, %s: %s", name.c_str(), readError.c_str());
    error = BookNoNccText(name);
    return false;
  }
  NccDocument ncc;
  if (!ParseNcc(bytes, nccPath, ncc)) {
    LogLine("CBK:Daisy, %s: ncc.html does not parse", name.c_str());
    error = BookBadNccText(name);
    return false;
  }
  out = BookParts();
  out.kind = BookKind::Daisy;
  out.metadata = ncc.metadata;
  if (out.metadata.title.empty()) out.metadata.title = name;

  std::vector<NccEntry> headings;
  std::vector<NccEntry> pageEntries;
  std::vector<NavEntry> entries;
  for (NccEntry& e : ncc.entries) {
    if (e.isPage) {
      // A page belongs to the article of the heading before it.
      out.pages.push_back({e.title, std::max(static_cast<int>(headings.size()), 1), "", -1});
      pageEntries.push_back(std::move(e));
      continue;
    }
    BookArticle article;
    article.title = e.title;
    out.articles.push_back(std::move(article));
    // A heading's article starts at the heading: its place in the article's text needs no
    // fragment, so the tree is built without reading the SMIL files.
    entries.push_back({e.title, e.level, static_cast<int>(out.articles.size()), ""});
    headings.push_back(std::move(e));
  }
  if (out.articles.empty()) {
    LogLine("CBK:Daisy, %s: ncc.html has no headings", name.c_str());
    error = BookNoHeadingsText(out.metadata.title);
    return false;
  }
  out.nav = BuildNavTree(entries);
  out.links = std::make_unique<DaisyLinks>(std::move(headings), std::move(pageEntries));
  out.files = std::move(files);
  return true;
}

}  // namespace rv::book
