// libxml2 for the book reader, set up safely once: no network, no DTD loading, no external
// entities (the entity loader refuses every request), no entity substitution. Small helpers
// over the tree that every book document needs.
#pragma once

#include <libxml/tree.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rv::book {

struct XmlDocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using XmlDoc = std::unique_ptr<xmlDoc, XmlDocFree>;

inline constexpr const char* kOpsNamespace = "http://www.idpf.org/2007/ops";

// Well-formed XML only; nullptr when it does not parse.
XmlDoc ParseXml(std::string_view bytes);
// XML when it parses, else the lenient HTML parser's reading of the same bytes (`recovered`
// set); nullptr when even that gives no document.
XmlDoc ParseMarkup(std::string_view bytes, bool& recovered);

xmlNode* RootElement(const XmlDoc& doc);
// An element's name without its prefix ("epub:switch" read by the HTML parser gives "switch").
std::string LocalName(const xmlNode* node);
bool IsElement(const xmlNode* node, const char* localName);
// An attribute without a namespace ("" when missing).
std::string Attr(const xmlNode* node, const char* name);
bool HasAttr(const xmlNode* node, const char* name);
// An attribute in a namespace, or the same written with its usual prefix as one name (as the
// HTML parser gives "epub:type").
std::string AttrNs(const xmlNode* node, const char* localName, const char* ns, const char* prefixed);
// Whether a space-separated list holds `token`.
bool HasToken(std::string_view list, std::string_view token);
// The element's text, entity references resolved as in HTML, white space collapsed, trimmed.
std::string TextOf(const xmlNode* node);
// Runs of white space become one space; ends trimmed.
std::string CollapseSpace(std::string_view text);
// The child elements of a node with the local name (all child elements when null).
std::vector<xmlNode*> Children(const xmlNode* node, const char* localName = nullptr);
xmlNode* FirstChild(const xmlNode* node, const char* localName);
// The elements below a node (node included) with the local name, in document order.
std::vector<xmlNode*> Descendants(const xmlNode* node, const char* localName);
// The text as it is when it is valid UTF-8, else with each bad sequence made U+FFFD: the HTML
// parser can pass a broken byte through from a damaged document.
std::string ValidUtf8(std::string text);
// The text of an HTML entity name ("nbsp"), empty when unknown.
std::string HtmlEntityText(const char* name);

}  // namespace rv::book
