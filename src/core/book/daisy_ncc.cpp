/*
 * Turns an ncc.html into an NccDocument. The metadata comes from the dc: meta tags, or from the
 * title element when there is no dc:title; then a depth-first walk of the body collects h1-h6
 * headings and page spans in document order. Each link is resolved against the NCC's own path.
 * Because the markup is read leniently, a damaged NCC still yields entries.
 */
#include "core/book/daisy_ncc.h"

#include "core/book/book_href.h"
#include "core/book/book_xml.h"
#include "core/log/log.h"

namespace rv::book {
namespace {

// Bounds the recursion of Walk so that a deeply nested document cannot exhaust the stack; elements
// below this depth are ignored.
constexpr int kMaxDepth = 400;

// Lowers ASCII letters only, so "H1" or "DC:Title" match the lower-case names compared below.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// The heading or span may be the link itself or may hold it; the first "a" in document order wins.
// A link that ResolveHref refuses leaves the entry with no path instead of dropping the entry.
void Link(const xmlNode* node, const std::string& nccPath, NccEntry& entry) {
  const xmlNode* a = IsElement(node, "a") ? node : nullptr;
  if (a == nullptr) {
    const std::vector<xmlNode*> links = Descendants(node, "a");
    if (!links.empty()) a = links.front();
  }
  const std::string href = Attr(a, "href");
  if (href.empty()) return;
  if (!ResolveHref(nccPath, href, entry.path, entry.fragment)) {
    LogLine("CBK:Ncc, link %s leads out of the book; refused", href.c_str());
    entry.path.clear();
    entry.fragment.clear();
  }
}

void Walk(const xmlNode* node, const std::string& nccPath, NccDocument& out, int depth) {
  if (depth > kMaxDepth) return;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    const std::string name = Lower(LocalName(c));
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') {
      NccEntry e;
      e.level = name[1] - '0';
      e.title = TextOf(c);
      Link(c, nccPath, e);
      out.entries.push_back(std::move(e));
      // A heading's children are not walked, so a page span inside a heading is never collected.
      continue;
    }
    const std::string cls = Attr(c, "class");
    if (name == "span" &&
        (HasToken(cls, "page-normal") || HasToken(cls, "page-front") || HasToken(cls, "page-special"))) {
      NccEntry e;
      e.isPage = true;
      e.title = TextOf(c);
      Link(c, nccPath, e);
      // A page span with no label is dropped, while a heading is kept even when its text is empty.
      if (!e.title.empty()) out.entries.push_back(std::move(e));
      continue;
    }
    Walk(c, nccPath, out, depth + 1);
  }
}

}  // namespace

bool ParseNcc(std::string_view bytes, const std::string& nccPath, NccDocument& out) {
  bool recovered = false;
  const XmlDoc doc = ParseMarkup(bytes, recovered);
  const xmlNode* root = RootElement(doc);
  if (root == nullptr) return false;
  if (recovered) LogLine("CBK:Ncc, %s is not well-formed; read leniently", nccPath.c_str());
  out = NccDocument();
  for (const xmlNode* meta : Descendants(root, "meta")) {
    const std::string name = Lower(Attr(meta, "name"));
    const std::string content = CollapseSpace(Attr(meta, "content"));
    // The first dc:title and the first dc:language win, while every non-empty dc:creator is
    // appended: two creators give "A, B".
    if (name == "dc:title" && out.metadata.title.empty()) out.metadata.title = content;
    if (name == "dc:creator" && !content.empty()) {
      if (!out.metadata.creator.empty()) out.metadata.creator += ", ";
      out.metadata.creator += content;
    }
    if (name == "dc:language" && out.metadata.language.empty()) out.metadata.language = content;
  }
  if (out.metadata.title.empty()) {
    const std::vector<xmlNode*> titles = Descendants(root, "title");
    if (!titles.empty()) out.metadata.title = TextOf(titles.front());
  }
  const std::vector<xmlNode*> bodies = Descendants(root, "body");
  // When there is no body element, the walk starts from the root.
  Walk(bodies.empty() ? root : bodies.front(), nccPath, out, 0);
  return true;
}

}  // namespace rv::book
