// Reading a DAISY 2.02 book: the NCC's headings become the articles and the navigation, each
// heading's SMIL par leads to the text fragment where its article starts and gives its audio
// clips; the page spans become the page list.
#include <map>
#include <memory>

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
  explicit SmilCache(IBookFiles& files) : files_(files) {}
  const SmilDocument* Get(const std::string& path) {
    const auto it = docs_.find(path);
    if (it != docs_.end()) return it->second.get();
    auto doc = std::make_unique<SmilDocument>();
    std::string bytes;
    std::string error;
    if (!files_.Read(path, bytes, error) || !ParseSmil(bytes, path, *doc)) {
      LogLine("CBK:Daisy, SMIL %s cannot be read: %s", path.c_str(), error.empty() ? "no document" : error.c_str());
      doc.reset();
    }
    return (docs_[path] = std::move(doc)).get();
  }

 private:
  IBookFiles& files_;
  std::map<std::string, std::unique_ptr<SmilDocument>> docs_;
};

Target Resolve(const NccEntry& entry, SmilCache& smils) {
  Target t;
  if (entry.path.empty()) return t;
  if (!IsSmilPath(entry.path)) {
    t.textPath = entry.path;
    t.textFragment = entry.fragment;
    return t;
  }
  t.smil = smils.Get(entry.path);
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

  SmilCache smils(*files);
  std::vector<Target> headings;
  std::vector<NavEntry> entries;
  for (const NccEntry& e : ncc.entries) {
    if (e.isPage) continue;
    BookArticle article;
    article.title = e.title;
    const Target t = Resolve(e, smils);
    article.href = t.textPath;
    article.fragment = t.textFragment;
    out.articles.push_back(std::move(article));
    headings.push_back(t);
    entries.push_back({e.title, e.level, static_cast<int>(out.articles.size()), t.textFragment});
  }
  if (out.articles.empty()) {
    LogLine("CBK:Daisy, %s: ncc.html has no headings", name.c_str());
    error = BookNoHeadingsText(out.metadata.title);
    return false;
  }
  for (size_t i = 0; i < out.articles.size(); ++i) {
    BookArticle& a = out.articles[i];
    const Target& t = headings[i];
    const Target* next = i + 1 < headings.size() ? &headings[i + 1] : nullptr;
    if (next != nullptr && !a.href.empty() && next->textPath == a.href) a.endFragment = next->textFragment;
    if (t.smil == nullptr || t.par < 0) continue;
    // The narration runs from the heading's par to the next heading's par in the same SMIL, or
    // to the SMIL's end.
    size_t end = t.smil->pars.size();
    if (next != nullptr && next->smil == t.smil && next->par > t.par) end = static_cast<size_t>(next->par);
    for (size_t p = static_cast<size_t>(t.par); p < end; ++p) {
      for (const AudioClip& clip : t.smil->pars[p].clips) a.clips.push_back(clip);
    }
  }
  out.nav = BuildNavTree(entries);

  int article = 1;
  int seen = 0;
  for (const NccEntry& e : ncc.entries) {
    if (!e.isPage) {
      article = ++seen;
      continue;
    }
    const Target t = Resolve(e, smils);
    BookPage page{e.title, article, "", -1};
    const std::string& href = out.articles[static_cast<size_t>(article - 1)].href;
    if (!t.textPath.empty() && t.textPath == href) page.fragment = t.textFragment;
    out.pages.push_back(std::move(page));
  }
  out.files = std::move(files);
  return true;
}

}  // namespace rv::book
