/*
 * Wraps libxml2 for reading book files. Bytes are parsed into an XmlDoc with network access and
 * external entities refused; ParseMarkup falls back on libxml2's recovering HTML parser. The query
 * helpers match elements by local name without regard to ASCII case. They return UTF-8 strings,
 * repairing invalid input. Setup runs once before any parse, and tree walks stop below kMaxDepth.
 */
#include "core/book/book_xml.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <strings.h>

#include <climits>
#include <cstring>
#include <mutex>

#include "core/base/text_convert.h"
#include "core/log/log.h"

namespace rv::book {
namespace {

// Elements deeper than this are not walked: hostile nesting must not exhaust the stack.
constexpr int kMaxDepth = 400;

// Installed as the external entity loader, so returning nullptr loads nothing for any external
// entity; the URL is only logged.
xmlParserInputPtr RefuseEntity(const char* url, const char*, xmlParserCtxtPtr) {
  LogLine("CBK:Xml, external entity %s refused", url ? url : "(none)");
  return nullptr;
}

void Setup() {
  // call_once runs the global libxml2 setup exactly once, even with parses on several threads.
  // ParseMarkup reaches it through ParseXml before its HTML parse.
  static std::once_flag once;
  std::call_once(once, [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(RefuseEntity);
  });
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void AppendText(const xmlNode* node, std::string& out, int depth) {
  // Text below the depth limit is dropped without notice.
  if (depth > kMaxDepth) return;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) {
      if (c->content) out += reinterpret_cast<const char*>(c->content);
    } else if (c->type == XML_ENTITY_REF_NODE) {
      // Entity references that the parser left unexpanded are looked up by HTML entity name, so an
      // XHTML "&nbsp;" still gives text. An unknown name gives nothing.
      out += HtmlEntityText(reinterpret_cast<const char*>(c->name));
    } else if (c->type == XML_ELEMENT_NODE) {
      AppendText(c, out, depth + 1);
    }
  }
}

void Collect(const xmlNode* node, const char* localName, std::vector<xmlNode*>& out, int depth) {
  if (depth > kMaxDepth) return;
  if (IsElement(node, localName)) out.push_back(const_cast<xmlNode*>(node));
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) Collect(c, localName, out, depth + 1);
  }
}

int SizeOf(std::string_view bytes) {
  // libxml2 takes the length as an int, so a buffer longer than INT_MAX has only its first INT_MAX
  // bytes parsed.
  return bytes.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes.size());
}

}  // namespace

XmlDoc ParseXml(std::string_view bytes) {
  Setup();
  // The trees are only read: short texts are kept inside their nodes (fewer allocations).
  if (bytes.empty()) return nullptr;
  // NOCDATA merges CDATA sections into text nodes; NONET forbids network access.
  return XmlDoc(xmlReadMemory(bytes.data(), SizeOf(bytes), nullptr, nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA |
                                  XML_PARSE_COMPACT));
}

XmlDoc ParseMarkup(std::string_view bytes, bool& recovered) {
  recovered = false;
  XmlDoc doc = ParseXml(bytes);
  // A document without a root element counts as failed, so it is retried with the HTML parser.
  // NOIMPLIED keeps that parser from adding html and body wrappers.
  if (doc && xmlDocGetRootElement(doc.get()) != nullptr) return doc;
  if (bytes.empty()) return nullptr;
  recovered = true;
  doc.reset(htmlReadMemory(bytes.data(), SizeOf(bytes), nullptr, nullptr,
                           HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER |
                               HTML_PARSE_NOIMPLIED | HTML_PARSE_COMPACT));
  // A null result means neither parser produced a root element.
  if (doc && xmlDocGetRootElement(doc.get()) == nullptr) doc.reset();
  return doc;
}

xmlNode* RootElement(const XmlDoc& doc) { return doc ? xmlDocGetRootElement(doc.get()) : nullptr; }

std::string LocalName(const xmlNode* node) {
  if (node == nullptr || node->name == nullptr) return {};
  std::string name(reinterpret_cast<const char*>(node->name));
  const size_t colon = name.find(':');
  // Strips any prefix, so "dc:title" becomes "title", but keeps the letter case, unlike IsElement.
  return colon == std::string::npos ? name : name.substr(colon + 1);
}

bool IsElement(const xmlNode* node, const char* localName) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return false;
  // A null local name matches any element.
  if (localName == nullptr) return true;
  if (node->name == nullptr) return false;
  const char* name = reinterpret_cast<const char*>(node->name);
  if (const char* colon = std::strchr(name, ':')) name = colon + 1;
  // Without regard to ASCII case: the HTML parser lower-cases element names, XML keeps them, and
  // DAISY files come both ways.
  return strcasecmp(name, localName) == 0;
}

std::string Attr(const xmlNode* node, const char* name) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return {};
  // Only attributes without a namespace match here, and the returned copy must be freed with
  // xmlFree.
  xmlChar* value = xmlGetNoNsProp(node, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return {};
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return ValidUtf8(std::move(out));
}

bool HasAttr(const xmlNode* node, const char* name) {
  return node != nullptr && node->type == XML_ELEMENT_NODE &&
         xmlHasNsProp(node, reinterpret_cast<const xmlChar*>(name), nullptr) != nullptr;
}

std::string AttrNs(const xmlNode* node, const char* localName, const char* ns, const char* prefixed) {
  if (node == nullptr || node->type != XML_ELEMENT_NODE) return {};
  xmlChar* value = xmlGetNsProp(node, reinterpret_cast<const xmlChar*>(localName), reinterpret_cast<const xmlChar*>(ns));
  // Falls back on the attribute literally named `prefixed`. The HTML parser knows no namespaces,
  // so it keeps "prefix:name" as a plain name.
  if (value == nullptr) return Attr(node, prefixed);
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return ValidUtf8(std::move(out));
}

// Tokens are separated by ASCII white space and compared exactly, with case. In "chapter
// bodymatter", "bodymatter" is found but "body" is not.
bool HasToken(std::string_view list, std::string_view token) {
  size_t i = 0;
  while (i < list.size()) {
    while (i < list.size() && IsSpace(list[i])) ++i;
    size_t end = i;
    while (end < list.size() && !IsSpace(list[end])) ++end;
    if (end > i && list.substr(i, end - i) == token) return true;
    i = end;
  }
  return false;
}

// Runs of white space become one space, and leading and trailing space is dropped. "  a \n b "
// becomes "a b": no space is added while the output is empty, and a trailing run is never written.
std::string CollapseSpace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool space = false;
  for (char c : text) {
    if (IsSpace(c)) {
      space = true;
      continue;
    }
    if (space && !out.empty()) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string TextOf(const xmlNode* node) {
  if (node == nullptr) return {};
  std::string raw;
  AppendText(node, raw, 0);
  // Text nodes are joined without separators, so "<b>a</b><i>b</i>" gives "ab".
  return CollapseSpace(ValidUtf8(std::move(raw)));
}

// Only direct children are returned; a null local name returns every element child.
std::vector<xmlNode*> Children(const xmlNode* node, const char* localName) {
  std::vector<xmlNode*> out;
  if (node == nullptr) return out;
  for (xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (IsElement(c, localName)) out.push_back(c);
  }
  return out;
}

xmlNode* FirstChild(const xmlNode* node, const char* localName) {
  if (node == nullptr) return nullptr;
  for (xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (IsElement(c, localName)) return c;
  }
  return nullptr;
}

// Descendants are collected in pre-order and include `node` itself when it matches.
std::vector<xmlNode*> Descendants(const xmlNode* node, const char* localName) {
  std::vector<xmlNode*> out;
  if (node != nullptr) Collect(node, localName, out, 0);
  return out;
}

std::string ValidUtf8(std::string text) {
  // Invalid UTF-8 is rebuilt by a round trip through UTF-16, and that conversion decides what the
  // bad bytes become.
  return IsValidUtf8(text) ? text : Utf16ToUtf8(Utf8ToUtf16(text));
}

std::string HtmlEntityText(const char* name) {
  if (name == nullptr) return {};
  const htmlEntityDesc* entity = htmlEntityLookup(reinterpret_cast<const xmlChar*>(name));
  if (entity == nullptr) return {};
  std::string out;
  // The entity's value is a Unicode code point, written out as UTF-8.
  AppendUtf8(out, static_cast<char32_t>(entity->value));
  return out;
}

}  // namespace rv::book
