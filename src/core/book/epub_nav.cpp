/*
 * Reads an EPUB's navigation into a Navigation of levelled toc entries and page targets. The
 * source is either an EPUB 3 nav document, parsed leniently, with its toc and page-list navs, or
 * an EPUB 2 NCX, parsed as strict XML, with its navMap and pageList. Every link is resolved
 * against the navigation file's own path, and a link that leads out of the book leaves its entry
 * with no path. Levels start at 1 and grow with nesting.
 */
#include "core/book/epub_nav.h"

#include "core/book/book_href.h"
#include "core/book/book_xml.h"
#include "core/log/log.h"

namespace rv::book {
namespace {

// Caps the nesting depth: deeper lists or navPoints are skipped, which also bounds the recursion.
constexpr int kMaxLevel = 64;

void Target(const std::string& base, const std::string& href, NavPoint& point) {
  if (href.empty()) return;
  if (!ResolveHref(base, href, point.path, point.fragment)) {
    LogLine("CBK:Nav, link %s leads out of the book; the entry leads nowhere", href.c_str());
    point.path.clear();
    point.fragment.clear();
  }
}

// One "ol" of the toc nav: each li is an entry (its a or span), its own ol the next level.
void ReadList(const xmlNode* ol, int level, const std::string& base, std::vector<NavPoint>& out) {
  if (level > kMaxLevel) return;
  for (const xmlNode* li : Children(ol, "li")) {
    NavPoint point;
    point.level = level;
    // The label is the li's first "a" child, else its first "span". Only an "a" gives a target, so
    // a span entry is a heading with no link.
    const xmlNode* label = FirstChild(li, "a");
    if (label == nullptr) label = FirstChild(li, "span");
    if (label != nullptr) {
      point.title = TextOf(label);
      // When the label's text is empty, its title attribute and then its aria-label are tried.
      if (point.title.empty()) point.title = CollapseSpace(Attr(label, "title"));
      if (point.title.empty()) point.title = CollapseSpace(Attr(label, "aria-label"));
      if (IsElement(label, "a")) Target(base, Attr(label, "href"), point);
    }
    const xmlNode* sub = FirstChild(li, "ol");
    if (!point.title.empty() || !point.path.empty()) out.push_back(point);
    // An entry with neither a title nor a target is dropped, and its sub-list then stays at the
    // same level. An empty li at level 1 that holds an ol therefore puts that ol's entries at
    // level 1.
    if (sub != nullptr) ReadList(sub, point.title.empty() && point.path.empty() ? level : level + 1, base, out);
  }
}

void ReadNavPoints(const xmlNode* parent, int level, const std::string& base, std::vector<NavPoint>& out) {
  if (level > kMaxLevel) return;
  // Unlike the nav document, every navPoint is kept, even one with an empty title or no content.
  for (const xmlNode* np : Children(parent, "navPoint")) {
    NavPoint point;
    point.level = level;
    point.title = TextOf(FirstChild(FirstChild(np, "navLabel"), "text"));
    if (const xmlNode* content = FirstChild(np, "content")) Target(base, Attr(content, "src"), point);
    out.push_back(point);
    ReadNavPoints(np, level + 1, base, out);
  }
}

}  // namespace

bool ParseNavDocument(std::string_view bytes, const std::string& navPath, Navigation& out) {
  bool recovered = false;
  const XmlDoc doc = ParseMarkup(bytes, recovered);
  const xmlNode* root = RootElement(doc);
  if (root == nullptr) return false;
  if (recovered) LogLine("CBK:Nav, %s is not well-formed; read leniently", navPath.c_str());
  out = Navigation();
  bool haveToc = false;
  for (const xmlNode* nav : Descendants(root, "nav")) {
    const std::string type = AttrNs(nav, "type", kOpsNamespace, "epub:type");
    const xmlNode* ol = FirstChild(nav, "ol");
    // Only the first toc nav is read, while every page-list nav adds to the same page list.
    if (HasToken(type, "toc") && !haveToc) {
      haveToc = true;
      ReadList(ol, 1, navPath, out.toc);
    } else if (HasToken(type, "page-list")) {
      for (const xmlNode* li : Children(ol, "li")) {
        NavPoint page;
        const xmlNode* a = FirstChild(li, "a");
        page.title = TextOf(a);
        Target(navPath, Attr(a, "href"), page);
        // A page target is kept only when it has both a label and a place in the book.
        if (!page.title.empty() && !page.path.empty()) out.pages.push_back(page);
      }
    }
  }
  // Returns false when no toc nav was found, which sends the caller on to the NCX.
  return haveToc;
}

bool ParseNcx(std::string_view bytes, const std::string& ncxPath, Navigation& out) {
  // The NCX is read as strict XML only, so a malformed one gives no root and returns false.
  const XmlDoc doc = ParseXml(bytes);
  const xmlNode* root = RootElement(doc);
  if (!IsElement(root, "ncx")) return false;
  out = Navigation();
  ReadNavPoints(FirstChild(root, "navMap"), 1, ncxPath, out.toc);
  for (const xmlNode* target : Descendants(FirstChild(root, "pageList"), "pageTarget")) {
    NavPoint page;
    page.title = TextOf(FirstChild(FirstChild(target, "navLabel"), "text"));
    // A pageTarget with no label text falls back to its value attribute.
    if (page.title.empty()) page.title = Attr(target, "value");
    if (const xmlNode* content = FirstChild(target, "content")) Target(ncxPath, Attr(content, "src"), page);
    if (!page.title.empty() && !page.path.empty()) out.pages.push_back(page);
  }
  // Returns true for any ncx root, even one whose navMap gives no entries.
  return true;
}

}  // namespace rv::book
