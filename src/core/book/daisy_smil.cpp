/*
 * Parses a SMIL file leniently into a flat list of pars in document order. A depth-first walk
 * turns each par element, and each text or audio met outside a par, into a SmilPar that holds
 * every id inside it, its first text target and its audio clips. Links are resolved against the
 * SMIL's own path and refused when they lead out of the book. ParseClockValue turns clip times
 * into seconds, and ParOf later finds the par that holds a fragment id.
 */
#include "core/book/daisy_smil.h"

#include <cmath>
#include <cstdlib>

#include "core/book/book_href.h"
#include "core/book/book_xml.h"
#include "core/log/log.h"

namespace rv::book {
namespace {

constexpr int kMaxDepth = 400;

// Accepts only digits and dots, at most 32 of them, so signs, exponents and "inf" never reach
// strtod. strtod must then consume the whole field, which rejects "1.2.3" and a lone ".".
bool ParseNumber(std::string_view text, double& value) {
  if (text.empty() || text.size() > 32) return false;
  for (char c : text) {
    if ((c < '0' || c > '9') && c != '.') return false;
  }
  const std::string s(text);
  char* end = nullptr;
  value = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && std::isfinite(value);
}

// Both spellings of the clip attributes are read, and the dashed one takes precedence.
std::string ClipAttr(const xmlNode* audio, const char* dashed, const char* camel) {
  std::string v = Attr(audio, dashed);
  return v.empty() ? Attr(audio, camel) : v;
}

// Collects the ids of the element and of all its element descendants, so a fragment that names a
// nested text or audio still finds its par.
void AddIds(const xmlNode* node, std::vector<std::string>& ids, int depth) {
  if (depth > kMaxDepth) return;
  const std::string id = Attr(node, "id");
  if (!id.empty()) ids.push_back(id);
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE) AddIds(c, ids, depth + 1);
  }
}

// Only the first text of a par counts; any later text in the same par is ignored.
void AddText(const xmlNode* text, const std::string& smilPath, SmilPar& par) {
  if (!par.textPath.empty()) return;
  const std::string src = Attr(text, "src");
  if (!ResolveHref(smilPath, src, par.textPath, par.textFragment)) {
    LogLine("CBK:Smil, text %s leads out of the book; refused", src.c_str());
    par.textPath.clear();
    par.textFragment.clear();
  }
}

void AddAudio(const xmlNode* audio, const std::string& smilPath, SmilPar& par) {
  AudioClip clip;
  std::string fragment;
  const std::string src = Attr(audio, "src");
  if (!ResolveHref(smilPath, src, clip.src, fragment)) {
    LogLine("CBK:Smil, audio %s leads out of the book; refused", src.c_str());
    return;
  }
  double begin = 0;
  double end = 0;
  const std::string b = ClipAttr(audio, "clip-begin", "clipBegin");
  const std::string e = ClipAttr(audio, "clip-end", "clipEnd");
  // A clip whose time is present but does not read is left out entirely rather than played from 0.
  if ((!b.empty() && !ParseClockValue(b, begin)) || (!e.empty() && !ParseClockValue(e, end))) {
    LogLine("CBK:Smil, audio clip of %s has times that do not read (%s, %s); left out", src.c_str(), b.c_str(),
            e.c_str());
    return;
  }
  clip.clipBegin = begin;
  // A missing clip-end is stored as -1, while a missing clip-begin becomes 0.
  clip.clipEnd = e.empty() ? -1 : end;
  // The clip takes the fragment of the text read so far in this par, so an audio that comes before
  // its par's text gets an empty one.
  clip.textId = par.textFragment;
  par.clips.push_back(std::move(clip));
}

void FillPar(const xmlNode* node, const std::string& smilPath, SmilPar& par, int depth) {
  if (depth > kMaxDepth) return;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    if (IsElement(c, "text")) {
      AddText(c, smilPath, par);
    } else if (IsElement(c, "audio")) {
      AddAudio(c, smilPath, par);
    } else {
      // Any other element, such as a nested par or seq, is searched for text and audio, and
      // everything found joins this same par.
      FillPar(c, smilPath, par, depth + 1);
    }
  }
}

void Walk(const xmlNode* node, const std::string& smilPath, SmilDocument& out, int depth) {
  if (depth > kMaxDepth) return;
  for (const xmlNode* c = node->children; c != nullptr; c = c->next) {
    if (c->type != XML_ELEMENT_NODE) continue;
    // A text or audio with no enclosing par becomes a par of its own.
    if (IsElement(c, "par") || IsElement(c, "text") || IsElement(c, "audio")) {
      SmilPar par;
      AddIds(c, par.ids, 0);
      if (IsElement(c, "par")) {
        FillPar(c, smilPath, par, 0);
      } else if (IsElement(c, "text")) {
        AddText(c, smilPath, par);
      } else {
        AddAudio(c, smilPath, par);
      }
      out.pars.push_back(std::move(par));
    } else {
      Walk(c, smilPath, out, depth + 1);
    }
  }
}

}  // namespace

// Linear search; when two pars hold the same id, the earlier one is returned.
int SmilDocument::ParOf(std::string_view id) const {
  for (size_t i = 0; i < pars.size(); ++i) {
    for (const std::string& own : pars[i].ids) {
      if (own == id) return static_cast<int>(i);
    }
  }
  return -1;
}

bool ParseClockValue(std::string_view text, double& seconds) {
  std::string_view v = text;
  while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
  while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
  if (v.substr(0, 4) == "npt=") v.remove_prefix(4);
  double scale = 1;
  // "ms" has to be tested before "s", because "250ms" also ends in 's'. "250ms" gives 250 × 0.001
  // = 0.25 seconds.
  if (v.size() > 2 && v.substr(v.size() - 2) == "ms") {
    scale = 0.001;
    v.remove_suffix(2);
  } else if (v.size() > 1 && v.back() == 's') {
    v.remove_suffix(1);
  } else if (v.size() > 1 && v.back() == 'h') {
    scale = 3600;
    v.remove_suffix(1);
  } else if (v.size() > 3 && v.substr(v.size() - 3) == "min") {
    scale = 60;
    v.remove_suffix(3);
  }
  double total = 0;
  int fields = 0;
  // Each colon-separated field multiplies the total so far by 60: "1:02:03.5" gives 1, then 62,
  // then 3723.5 seconds. An empty field such as "1::2" fails ParseNumber.
  while (true) {
    const size_t colon = v.find(':');
    double part = 0;
    if (!ParseNumber(v.substr(0, colon), part)) return false;
    total = total * 60 + part;
    // More than three fields, i.e. more than hh:mm:ss, is refused.
    if (++fields > 3) return false;
    if (colon == std::string_view::npos) break;
    v.remove_prefix(colon + 1);
  }
  // An "ms", "h" or "min" suffix is allowed only on a single number: "1:30min" fails, while "1:30"
  // and "1:30s" both give 90.
  if (fields > 1 && scale != 1) return false;
  seconds = total * scale;
  return true;
}

bool ParseSmil(std::string_view bytes, const std::string& smilPath, SmilDocument& out) {
  bool recovered = false;
  const XmlDoc doc = ParseMarkup(bytes, recovered);
  const xmlNode* root = RootElement(doc);
  if (root == nullptr) return false;
  if (recovered) LogLine("CBK:Smil, %s is not well-formed; read leniently", smilPath.c_str());
  out = SmilDocument();
  const std::vector<xmlNode*> bodies = Descendants(root, "body");
  // When there is no body element, the walk starts from the root.
  Walk(bodies.empty() ? root : bodies.front(), smilPath, out, 0);
  return true;
}

}  // namespace rv::book
