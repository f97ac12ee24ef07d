/*
 * Turns a parsed XHTML tree into plain reading text with anchor and page marks. Walk descends the
 * elements recursively. It drops skipped and hidden ones, turns page-break elements into page
 * marks, and asks the TextBuilder for line, cell or space breaks around blocks, br, images and
 * table cells. TextBuilder keeps one pending separator and writes it only when real text follows,
 * so no break leads the text, repeats or trails it. It counts UTF-16 units alongside the UTF-8
 * bytes so that every mark carries both positions. Each mark stays unresolved until the next text,
 * or Finish, fixes where it points.
 */
#include "core/book/xhtml_text.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "core/base/text_convert.h"
#include "core/book/book_xml.h"

namespace rv {
namespace {

using book::Attr;
using book::AttrNs;
using book::HasAttr;
using book::HasToken;

// An element deeper than this is skipped with its whole subtree, which bounds the recursion of
// Walk and WalkChildren.
constexpr int kMaxDepth = 400;

int Utf16Count(std::string_view utf8) {
  int n = 0;
  for (char c : utf8) {
    const unsigned char b = static_cast<unsigned char>(c);
    // Only lead bytes are counted; a four-byte sequence (lead 0xF0 or above) is a surrogate pair
    // and counts as two units.
    if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Only ASCII letters are lowered.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

bool IsBlock(const std::string& name) {
  return OneOf(name, {"address", "article", "aside", "blockquote", "body", "caption", "center", "dd",
                      "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption", "figure",
                      "footer", "form", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hgroup", "hr",
                      "html", "li", "main", "nav", "ol", "p", "pre", "section", "summary", "table",
                      "tbody", "thead", "tfoot", "tr", "ul", "level", "level1", "level2", "level3",
                      "level4", "level5", "level6", "sidebar", "note", "prodnote"});
}

// Never read: code, presentation, the head, ruby annotations (the base text is what is read).
bool IsSkipped(const std::string& name) {
  return OneOf(name, {"script", "style", "head", "title", "template", "rt", "rp", "svg", "audio", "video"});
}

bool IsHidden(const xmlNode* node) {
  if (HasAttr(node, "hidden")) return true;
  if (Lower(Attr(node, "aria-hidden")) == "true") return true;
  std::string style = Lower(Attr(node, "style"));
  std::string compact;
  for (char c : style) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') compact += c;
  }
  const size_t at = compact.find("display:none");
  // display:none must begin a declaration once whitespace is removed, at the start or after ';' or
  // '{', so a property such as x-display:none does not hide the element.
  return at != std::string::npos && (at == 0 || compact[at - 1] == ';' || compact[at - 1] == '{');
}

bool IsPageBreak(const xmlNode* node) {
  if (HasToken(AttrNs(node, "type", book::kOpsNamespace, "epub:type"), "pagebreak")) return true;
  if (HasToken(Attr(node, "role"), "doc-pagebreak")) return true;
  const std::string cls = Attr(node, "class");
  return HasToken(cls, "page-normal") || HasToken(cls, "page-front") || HasToken(cls, "page-special");
}

class TextBuilder {
 public:
  explicit TextBuilder(ExtractedText& out) : out_(out) {}

  // Separators rank line, then cell, then space: a line overrides any pending separator, a space
  // never overrides another, and a cell overrides only a space.
  void Line() { pending_ = kLine; }
  void Space() {
    if (pending_ == kNone) pending_ = kSpace;
  }
  void Cell() {
    if (pending_ != kLine) pending_ = kCell;
  }

  void Text(std::string_view s, bool pre) {
    size_t i = 0;
    while (i < s.size()) {
      // A run of ordinary characters goes in at once: this is where a long book spends its time.
      size_t end = i;
      while (end < s.size() && !IsBreak(s, end)) ++end;
      if (end > i) {
        Put(s.substr(i, end - i));
        i = end;
        continue;
      }
      const char c = s[i];
      // IsBreak stops at 0xC2 only when 0xAD follows, so both bytes exist here.
      if (static_cast<unsigned char>(c) == 0xC2) {
        i += 2;  // a soft hyphen
      } else if (pre && c == '\n') {
        Line();
        ++i;
      } else {
        if (pre) {
          // In preformatted text every whitespace character other than a newline becomes one
          // literal space.
          Put(" ");
        } else {
          Space();
        }
        ++i;
      }
    }
  }

  void Anchor(const std::string& id) { Mark(out_.anchors, id); }
  void Page(const std::string& label) { Mark(out_.pages, label); }

  void Finish() { Resolve(); }

 private:
  enum Pending { kNone, kSpace, kCell, kLine };

  static bool IsBreak(std::string_view s, size_t i) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') return true;
    return static_cast<unsigned char>(c) == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xAD;
  }

  void Put(std::string_view run) {
    if (pending_ != kNone) {
      // A pending separator with no text before it is dropped, so the text never begins with one.
      if (!out_.text.empty()) {
        const char sep = pending_ == kLine ? '\n' : pending_ == kCell ? '\t' : ' ';
        if (sep == '\n') {
          while (!out_.text.empty() && (out_.text.back() == ' ' || out_.text.back() == '\t')) Unput();
        }
        // A line break never follows another, which keeps empty lines out of the text.
        if (out_.text.empty() || out_.text.back() != '\n') Append(std::string_view(&sep, 1));
      }
      pending_ = kNone;
    }
    // Marks are resolved after the separator, so an anchor points at the run itself rather than at
    // the break before it.
    Resolve();
    Append(run);
  }

  void Append(std::string_view run) {
    out_.text += run;
    for (char c : run) {
      const unsigned char b = static_cast<unsigned char>(c);
      if ((b & 0xC0) != 0x80) u16_ += b >= 0xF0 ? 2 : 1;
    }
  }

  // Only a space or a tab (one code unit each) is taken back.
  void Unput() {
    out_.text.pop_back();
    u16_ -= 1;
  }

  void Mark(std::vector<TextMark>& list, const std::string& name) {
    // The position is provisional; Resolve moves it to where the next text begins.
    list.push_back({name, u16_, out_.text.size()});
    unresolved_.push_back({&list, list.size() - 1});
  }

  // Marks made since the last text point at where the next text begins.
  void Resolve() {
    for (const auto& [list, index] : unresolved_) {
      (*list)[index].offset = u16_;
      (*list)[index].byte = out_.text.size();
    }
    unresolved_.clear();
  }

  ExtractedText& out_;
  Pending pending_ = kNone;
  int u16_ = 0;
  // A list pointer plus an index, not an element pointer, because a later push_back may reallocate
  // the list.
  std::vector<std::pair<std::vector<TextMark>*, size_t>> unresolved_;
};

void Walk(const xmlNode* node, TextBuilder& b, bool pre, int depth, const std::string& prefix = {});

void WalkChildren(const xmlNode* node, TextBuilder& b, bool pre, int depth) {
  int itemNumber = 0;
  const bool ordered = book::IsElement(node, "ol");
  if (ordered) {
    // A book's start number is taken within a sane range, so counting on never overflows.
    const std::string start = Attr(node, "start");
    if (!start.empty()) {
      // itemNumber starts one below the start attribute, so start="5" numbers the first item "5.
      // ".
      itemNumber = static_cast<int>(std::clamp(std::strtol(start.c_str(), nullptr, 10), -1000000L, 1000000L)) - 1;
    }
  }
  bool firstCell = true;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) {
        // Checked in place: a long document's text is not copied once more on its way.
        const std::string_view raw(reinterpret_cast<const char*>(c->content));
        // Invalid UTF-8 is copied and repaired with ValidUtf8 before use.
        if (IsValidUtf8(raw)) {
          b.Text(raw, pre);
        } else {
          b.Text(book::ValidUtf8(std::string(raw)), pre);
        }
      }
    } else if (c->type == XML_ENTITY_REF_NODE) {
      b.Text(book::HtmlEntityText(reinterpret_cast<const char*>(c->name)), pre);
    } else if (c->type == XML_ELEMENT_NODE) {
      const std::string name = Lower(book::LocalName(c));
      // Only visible cells count; the first one in this parent gets no tab before it, and later
      // ones do.
      if ((name == "td" || name == "th") && !IsHidden(c)) {
        if (!firstCell) b.Cell();
        firstCell = false;
      }
      const bool numbered = ordered && name == "li" && !IsHidden(c);
      // Hidden items take no number, so the visible ones stay consecutive.
      Walk(c, b, pre, depth + 1, numbered ? std::to_string(++itemNumber) + ". " : std::string());
    }
  }
}

void Walk(const xmlNode* node, TextBuilder& b, bool pre, int depth, const std::string& prefix) {
  if (depth > kMaxDepth) return;
  const std::string name = Lower(book::LocalName(node));
  if (IsSkipped(name) || IsHidden(node)) return;
  const std::string id = Attr(node, "id");
  if (!id.empty()) b.Anchor(id);
  if (name == "a") {
    const std::string anchorName = Attr(node, "name");
    // A name that equals the id is not added twice.
    if (!anchorName.empty() && anchorName != id) b.Anchor(anchorName);
  }
  if (IsPageBreak(node)) {
    std::string label = book::CollapseSpace(Attr(node, "title"));
    if (label.empty()) label = book::CollapseSpace(Attr(node, "aria-label"));
    // The label comes from title, then aria-label, then the element's own text; the children are
    // not walked, so that text stays out of the reading text.
    if (label.empty()) label = book::TextOf(node);
    b.Page(label);
    return;
  }
  if (name == "img" || name == "area") {
    const std::string alt = book::CollapseSpace(Attr(node, "alt"));
    if (!alt.empty()) {
      b.Space();
      // Spaces on both sides keep the alt text apart from the words around it.
      b.Text("Kuva: " + alt, false);
      b.Space();
    }
    return;
  }
  if (name == "br") {
    b.Line();
    return;
  }
  const bool block = IsBlock(name);
  if (block) b.Line();
  if (!prefix.empty()) b.Text(prefix, false);
  // Once inside a pre element, everything below it is read as preformatted.
  WalkChildren(node, b, pre || name == "pre", depth);
  if (block) b.Line();
}

}  // namespace

const TextMark* ExtractedText::Anchor(std::string_view id) const {
  for (const TextMark& m : anchors) {
    if (m.name == id) return &m;
  }
  return nullptr;
}

ExtractedText ExtractedText::Slice(size_t from, size_t to) const {
  ExtractedText out;
  // Out-of-range bounds are clamped, so a from past to gives an empty slice.
  if (to > text.size()) to = text.size();
  if (from > to) from = to;
  size_t end = to;
  // A slice ends before the line break that parts it from what follows.
  while (end > from && (text[end - 1] == '\n' || text[end - 1] == ' ')) --end;
  out.text = text.substr(from, end - from);
  // base is the UTF-16 offset of byte `from`, subtracted from every kept mark's offset.
  const int base = Utf16Count(std::string_view(text).substr(0, from));
  const int length = Utf16Count(out.text);
  // A mark at `to` is where the next slice begins, unless this slice runs to the text's end.
  auto take = [&](const std::vector<TextMark>& in, std::vector<TextMark>& into) {
    for (const TextMark& m : in) {
      if (m.byte < from || m.byte > to || (m.byte == to && to != text.size())) continue;
      TextMark r = m;
      // A mark in the trimmed trailing whitespace moves to the slice's end; with base 40 and
      // length 12, a mark at offset 55 becomes 12.
      r.byte = std::min(m.byte, end) - from;
      r.offset = std::min(m.offset - base, length);
      into.push_back(r);
    }
  };
  take(anchors, out.anchors);
  take(pages, out.pages);
  return out;
}

void ExtractText(const xmlNode* root, ExtractedText& out) {
  // Any earlier content of `out` is discarded.
  out = ExtractedText();
  TextBuilder builder(out);
  if (root != nullptr) Walk(root, builder, false, 0);
  // Finish resolves marks that no text followed to the end of the text.
  builder.Finish();
}

bool ExtractDocumentText(std::string_view bytes, ExtractedText& out, bool& recovered) {
  const book::XmlDoc doc = book::ParseMarkup(bytes, recovered);
  // ExtractDocumentText returns false only when parsing yields no document; an empty root still
  // gives true with empty text.
  if (!doc) return false;
  ExtractText(book::RootElement(doc), out);
  return true;
}

}  // namespace rv
