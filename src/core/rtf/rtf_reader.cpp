/*
 * Parses RTF bytes into a Document, keeping the text and the formats the model holds, and
 * recording as flags what it leaves out. Reader walks the input once. Braces save and restore a
 * State, control words change that state or end paragraphs, cells and rows, and characters gather
 * in a buffer; bytes of 0x80 and above are decoded through the code page of the font in use.
 * Before each control word or brace the buffer is flushed into the destination in force. After the
 * walk, rows are completed and the document normalised, and ReadRtf logs the warnings and what was
 * dropped.
 */
#include "core/rtf/rtf_reader.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <unordered_map>

#include "core/base/text_convert.h"
#include "core/log/log.h"
#include "core/rtf/rtf_code_page.h"

namespace rv::rtf {
namespace {

// Deeper groups are still balanced, but share the state of the deepest kept one.
constexpr std::size_t kMaxDepth = 256;
constexpr std::size_t kMaxWarnings = 20;
constexpr int kMaxIndent = 31680;  // 22 inches, as word processors allow
// An \fs value above this, or below 1, is ignored and the size in force stays.
constexpr int kMaxHalfPoints = 3276;
// Word processors allow 63 cells in a row; a row that names more edges gets even ones, so that
// a hostile file cannot make every row carry a long list.
constexpr std::size_t kMaxCellEdges = 64;
// Means no font number. A parameter can reach at most -INT_MAX, because values are capped at
// INT_MAX before negation, so INT_MIN never collides with a real \f or \deff.
constexpr int kDefaultFont = INT_MIN;

// Where gathered text goes: the body, the font table's names, the colour table's ';' separators,
// or nowhere.
enum class Dest { Text, FontTable, ColourTable, Skip };

// Formatting scoped by braces: OpenGroup saves a copy and CloseGroup restores it, so bold is off
// again after "{\b bold}".
struct State {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool hidden = false;
  bool deleted = false;
  bool revised = false;
  int colour = 0;      // \cf: index into the colour table, 0 = automatic
  int background = 0;  // \cb, \highlight, \chcbpat
  int halfPoints = 24;
  int font = kDefaultFont;
  ParaFormat para;
  bool inTable = false;
  int uc = 1;
  Dest dest = Dest::Text;
};

struct FontDef {
  std::u16string name;
  int codePage = 0;
  bool named = false;  // its ';' was seen
};

enum class Word {
  Unknown, Rtf, Ansi, Mac, Pc, Pca, AnsiCpg, Deff, Uc, U, Par, Page, PageBreakBefore, Line, Tab,
  Cell, Row, NestCell, NestRow, RowDefaults, CellEdge, InTable, Pard, Plain, Bold, Italic,
  Underline, UnderlineNone, Hidden, Deleted, Revised, Colour, Background, Red, Green, Blue,
  FontSize, Font, FontCharset, CodePage, LeftIndent, RightIndent, FirstIndent, AlignLeft,
  AlignCenter, AlignRight, AlignJustify, Bin, FontTable, ColourTable, SkipDest, Char, Ignore,
};

struct WordInfo {
  Word word;
  char16_t ch = 0;  // for Word::Char
};

// Several names share one Word (every underline style, \sect with \page, \qd with \qj); Char
// entries carry the character to insert.
const std::unordered_map<std::string_view, WordInfo>& Words() {
  static const std::unordered_map<std::string_view, WordInfo> words = {
      {"rtf", {Word::Rtf}}, {"ansi", {Word::Ansi}}, {"mac", {Word::Mac}}, {"pc", {Word::Pc}},
      {"pca", {Word::Pca}}, {"ansicpg", {Word::AnsiCpg}}, {"deff", {Word::Deff}},
      {"uc", {Word::Uc}}, {"u", {Word::U}}, {"par", {Word::Par}}, {"page", {Word::Page}},
      {"sect", {Word::Page}}, {"pagebb", {Word::PageBreakBefore}}, {"line", {Word::Line}},
      {"tab", {Word::Tab}}, {"cell", {Word::Cell}}, {"nestcell", {Word::NestCell}},
      {"row", {Word::Row}}, {"nestrow", {Word::NestRow}}, {"trowd", {Word::RowDefaults}},
      {"cellx", {Word::CellEdge}}, {"intbl", {Word::InTable}}, {"pard", {Word::Pard}},
      {"plain", {Word::Plain}}, {"b", {Word::Bold}}, {"i", {Word::Italic}},
      {"ul", {Word::Underline}}, {"uld", {Word::Underline}}, {"uldb", {Word::Underline}},
      {"uldash", {Word::Underline}}, {"uldashd", {Word::Underline}},
      {"uldashdd", {Word::Underline}}, {"ulth", {Word::Underline}}, {"ulw", {Word::Underline}},
      {"ulwave", {Word::Underline}}, {"ulhwave", {Word::Underline}},
      {"ululdbwave", {Word::Underline}}, {"ulnone", {Word::UnderlineNone}},
      {"v", {Word::Hidden}}, {"deleted", {Word::Deleted}}, {"revised", {Word::Revised}},
      {"cf", {Word::Colour}}, {"cb", {Word::Background}}, {"highlight", {Word::Background}},
      {"chcbpat", {Word::Background}}, {"red", {Word::Red}}, {"green", {Word::Green}},
      {"blue", {Word::Blue}}, {"colortbl", {Word::ColourTable}},
      {"fs", {Word::FontSize}}, {"f", {Word::Font}},
      {"fcharset", {Word::FontCharset}}, {"cpg", {Word::CodePage}},
      {"li", {Word::LeftIndent}}, {"lin", {Word::LeftIndent}}, {"ri", {Word::RightIndent}},
      {"rin", {Word::RightIndent}}, {"fi", {Word::FirstIndent}}, {"ql", {Word::AlignLeft}},
      {"qc", {Word::AlignCenter}}, {"qr", {Word::AlignRight}}, {"qj", {Word::AlignJustify}},
      {"qd", {Word::AlignJustify}}, {"bin", {Word::Bin}}, {"fonttbl", {Word::FontTable}},
      {"emdash", {Word::Char, 0x2014}}, {"endash", {Word::Char, 0x2013}},
      {"lquote", {Word::Char, 0x2018}}, {"rquote", {Word::Char, 0x2019}},
      {"ldblquote", {Word::Char, 0x201C}}, {"rdblquote", {Word::Char, 0x201D}},
      {"bullet", {Word::Char, 0x2022}}, {"emspace", {Word::Char, 0x2003}},
      {"enspace", {Word::Char, 0x2002}}, {"qmspace", {Word::Char, 0x2005}},
      {"zwj", {Word::Char, 0x200D}}, {"zwnj", {Word::Char, 0x200C}},
      {"chftn", {Word::Ignore}},
  };
  return words;
}

// When one of these names appears without \*, the rest of its group is skipped, and none of its
// text reaches the document.
const std::set<std::string_view>& SkippedDestinations() {
  static const std::set<std::string_view> names = {
      "annotation", "atnauthor", "atnid", "author", "bkmkend", "bkmkstart", "buptim",
      "comment", "company", "creatim", "datastore", "docvar", "doccomm", "falt",
      "filetbl", "fldinst", "footer", "footerf", "footerl", "footerr", "footnote", "ftncn",
      "ftnsep", "ftnsepc", "aftncn", "aftnsep", "aftnsepc", "generator", "header", "headerf",
      "headerl", "headerr", "info", "keywords", "latentstyles", "listoverridetable",
      "listtable", "manager", "nonshppict", "object", "objdata", "operator", "panose", "pict",
      "pn", "pntxta", "pntxtb", "printim", "private", "revtbl", "revtim", "rsidtbl",
      "stylesheet", "subject", "tc", "template", "themedata", "title", "txe", "userprops",
      "xe", "xmlnstbl", "colorschememapping", "shpinst", "sp",
  };
  return names;
}

// What skipping a destination of this name leaves out of the document; 0 when nothing a
// reader would miss (document properties, style sheet, separators and the like).
unsigned DroppedByDestination(std::string_view name) {
  static const std::unordered_map<std::string_view, unsigned> kinds = {
      {"footnote", kDroppedFootnotes},
      {"header", kDroppedHeadersFooters}, {"headerf", kDroppedHeadersFooters},
      {"headerl", kDroppedHeadersFooters}, {"headerr", kDroppedHeadersFooters},
      {"footer", kDroppedHeadersFooters}, {"footerf", kDroppedHeadersFooters},
      {"footerl", kDroppedHeadersFooters}, {"footerr", kDroppedHeadersFooters},
      {"annotation", kDroppedComments}, {"atnid", kDroppedComments},
      {"atnauthor", kDroppedComments},
      {"pict", kDroppedPictures}, {"shppict", kDroppedPictures},
      {"nonshppict", kDroppedPictures}, {"shpinst", kDroppedPictures},
      {"object", kDroppedObjects}, {"objdata", kDroppedObjects},
      {"fldinst", kDroppedFields},
  };
  const auto found = kinds.find(name);
  return found == kinds.end() ? 0u : found->second;
}

// One colour-table entry; it stays automatic until \red, \green or \blue sets a component.
struct Colour {
  int red = 0;
  int green = 0;
  int blue = 0;
  bool automatic = true;
};

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int ClampIndent(int twips) { return std::clamp(twips, -kMaxIndent, kMaxIndent); }

std::u16string Trimmed(const std::u16string& text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == u' ') ++begin;
  while (end > begin && text[end - 1] == u' ') --end;
  return text.substr(begin, end - begin);
}

// One pass over one input; Read moves the document out, so it is called once.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  // Blanks may come before "{\rtf"; any other start returns before isRtf is set, with only that
  // warning. After the walk, pending text is flushed, and an unfinished last paragraph is kept,
  // but only if it has runs.
  ReadResult Read() {
    ReadResult result;
    std::size_t start = 0;
    while (start < in_.size() && IsBlank(in_[start])) ++start;
    if (in_.substr(start, 5) != "{\\rtf") {
      result.warnings.push_back("not RTF: the text does not begin with {\\rtf");
      return result;
    }
    result.isRtf = true;
    pos_ = start;
    Loop();
    FlushAll();
    if (!current_.runs.empty()) EndParagraph();
    CloseRows();
    Normalise(doc_);
    result.document = std::move(doc_);
    result.warnings = std::move(warnings_);
    result.codePage = docCodePage_;
    result.dropped = dropped_;
    return result;
  }

 private:
  // '\0' counts as blank, so NUL padding after the last brace does not look like a stray brace.
  static bool IsBlank(char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\0'; }

  void Loop() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        // Flushing first gives text gathered before the brace the format it was typed in.
        FlushAll();
        skipChars_ = 0;
        OpenGroup();
      } else if (c == '}') {
        ++pos_;
        FlushAll();
        skipChars_ = 0;
        starred_ = false;
        if (!CloseGroup()) return;
      } else if (c == '\\') {
        ++pos_;
        ControlWord();
      } else {
        ++pos_;
        RawChar(static_cast<unsigned char>(c));
      }
    }
    if (depth_ > 0) Warn("unexpected end: " + std::to_string(depth_) + " group(s) left open");
  }

  void OpenGroup() {
    ++depth_;
    // Past kMaxDepth, depth_ still counts but nothing is pushed. CloseGroup pops only while depth_
    // is within the stack: at depth 257 a '}' restores nothing, and at 256 it pops.
    if (stack_.size() >= kMaxDepth) {
      Warn("groups nested deeper than " + std::to_string(kMaxDepth));
      return;
    }
    stack_.push_back(state_);
  }

  // False when the outermost group closed and nothing but blanks follows.
  bool CloseGroup() {
    if (depth_ == 0) return true;
    // The last paragraph, when no \par ends it, keeps the formats in force inside the document.
    if (depth_ == 1 && !current_.runs.empty()) EndParagraph();
    if (depth_ <= stack_.size()) {
      state_ = stack_.back();
      stack_.pop_back();
    }
    --depth_;
    if (depth_ > 0) return true;
    std::size_t rest = pos_;
    while (rest < in_.size() && IsBlank(in_[rest])) ++rest;
    if (rest >= in_.size()) return false;
    // A stray closing brace: read on as if it had not been there.
    Warn("unbalanced closing brace");
    // Back at depth 1 with the current state saved, so the rest reads as inside the document.
    ++depth_;
    stack_.push_back(state_);
    return true;
  }

  void RawChar(unsigned char c) {
    if (c == '\r' || c == '\n') return;
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    if (state_.dest == Dest::Skip) return;
    // Bytes of 0x80 and above are code-page text; they are gathered so that double-byte sequences
    // decode together.
    if (c >= 0x80) {
      AddByte(c);
      return;
    }
    // Other control characters except tab are dropped. ASCII goes straight into text_, after any
    // pending bytes are decoded so the order is kept.
    if (c < 0x20 && c != '\t') return;
    FlushBytes();
    text_.push_back(c);
  }

  // Reads a backslash, a name, optional digits with a sign and one delimiting space, then hands
  // them to Handle; a non-letter after the backslash is a control symbol.
  void ControlWord() {
    if (pos_ >= in_.size()) {
      Warn("truncated escape at the end");
      return;
    }
    const char c = in_[pos_];
    if (!IsLetter(c)) {
      ++pos_;
      ControlSymbol(c);
      return;
    }
    const std::size_t begin = pos_;
    while (pos_ < in_.size() && IsLetter(in_[pos_])) ++pos_;
    std::string_view name = in_.substr(begin, pos_ - begin);
    bool hasParam = false;
    long long value = 0;
    bool negative = false;
    // A '-' is taken only before a digit; otherwise it stays in the input and is read as text.
    if (pos_ + 1 < in_.size() && in_[pos_] == '-' && IsDigit(in_[pos_ + 1])) {
      negative = true;
      ++pos_;
    }
    while (pos_ < in_.size() && IsDigit(in_[pos_])) {
      hasParam = true;
      // Digits stop accumulating once value passes INT_MAX, so value * 10 never overflows a long
      // long; the remaining digits are still consumed.
      if (value <= INT_MAX) value = value * 10 + (in_[pos_] - '0');
      ++pos_;
    }
    // E.g. "\fs99999999999" warns and gives INT_MAX, which FontSize then ignores.
    if (value > INT_MAX) {
      Warn("number too large after \\" + std::string(name.substr(0, 32)));
      value = INT_MAX;
    }
    // One space after the word is its delimiter, not text; a second space would be text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    // An over-long name is blanked, so it matches nothing and acts as an unknown word.
    if (name.size() > 32) {
      Warn("control word longer than 32 letters");
      name = std::string_view();
    }
    const int param = static_cast<int>(negative ? -value : value);
    if (skipChars_ > 0 && name != "bin") {
      --skipChars_;
      return;
    }
    // Text gathered so far is committed with the formats in force before this word changes them.
    FlushAll();
    Handle(name, hasParam, param);
  }

  void ControlSymbol(char c) {
    if (c == '\'') {
      // Two hex digits make one byte; on a bad pair only a valid first digit is consumed, and the
      // rest is read as ordinary input.
      const int high = pos_ < in_.size() ? HexValue(in_[pos_]) : -1;
      const int low = pos_ + 1 < in_.size() ? HexValue(in_[pos_ + 1]) : -1;
      if (high < 0 || low < 0) {
        Warn("truncated \\' escape");
        if (high >= 0) ++pos_;
        return;
      }
      pos_ += 2;
      if (skipChars_ > 0) {
        --skipChars_;
        return;
      }
      if (state_.dest != Dest::Skip) AddByte(static_cast<unsigned char>(high * 16 + low));
      return;
    }
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    if (state_.dest == Dest::Skip) return;
    switch (c) {
      case '\\': case '{': case '}': Text(static_cast<char16_t>(c)); break;
      case '~': Text(0x00A0); break;
      case '-': Text(kSoftHyphen); break;
      case '_': Text(0x2011); break;
      // \* skips the group whether or not the reader knows the word. starred_ is set only from
      // body text, so that Handle can record what kind of content the next name drops.
      case '*':
        FlushAll();
        starred_ = state_.dest == Dest::Text;
        state_.dest = Dest::Skip;
        break;
      // A backslash before a line end is a paragraph mark, like \par.
      case '\r': case '\n': FlushAll(); ParagraphMark(); break;
      default: break;
    }
  }

  void Handle(std::string_view name, bool hasParam, int param) {
    const auto found = Words().find(name);
    const Word word = found == Words().end() ? Word::Unknown : found->second.word;
    // \bin is handled before the destination check, so its N raw bytes are jumped over even in
    // skipped groups, never past the end of the input.
    if (word == Word::Bin) {
      const std::size_t count = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
      if (count > in_.size() - pos_) Warn("\\bin runs past the end");
      pos_ += std::min(count, in_.size() - pos_);
      return;
    }
    if (starred_) {
      // The name of a destination that \* skips: only its kind is wanted.
      starred_ = false;
      dropped_ |= DroppedByDestination(name);
    }
    if (state_.dest == Dest::Skip) return;
    if (word == Word::Unknown) {
      // Its kind is recorded only when the name is met in body text, not inside the font or colour
      // table.
      if (SkippedDestinations().count(name)) {
        if (state_.dest == Dest::Text) dropped_ |= DroppedByDestination(name);
        state_.dest = Dest::Skip;
      }
      return;
    }
    if (state_.dest == Dest::FontTable) {
      FontTableWord(word, hasParam, param);
      return;
    }
    if (state_.dest == Dest::ColourTable) {
      ColourTableWord(word, param);
      return;
    }
    // A flag word without a parameter, or with a nonzero one, turns the flag on: "\b" and "\b1"
    // on, "\b0" off.
    const bool on = !hasParam || param != 0;
    switch (word) {
      case Word::Ansi: docCodePage_ = 1252; break;
      case Word::Mac: docCodePage_ = 10000; break;
      case Word::Pc: docCodePage_ = 437; break;
      case Word::Pca: docCodePage_ = 850; break;
      // Only a positive \ansicpg replaces the page set by \ansi, \mac, \pc or \pca.
      case Word::AnsiCpg: if (param > 0) docCodePage_ = param; break;
      case Word::Deff: if (hasParam) defaultFont_ = param; break;
      case Word::Uc: if (hasParam) state_.uc = std::clamp(param, 0, 255); break;
      case Word::U: Unicode(param); break;
      case Word::Par: ParagraphMark(); break;
      // \page and \sect end the paragraph outside any table; the next paragraph gets a page break
      // before it unless it is a table paragraph.
      case Word::Page:
        EndParagraph(TablePart::None);
        pageBreakNext_ = true;
        break;
      case Word::PageBreakBefore: state_.para.pageBreakBefore = on; break;
      case Word::Line: Text(kLineBreak); break;
      case Word::Tab: Text(u'\t'); break;
      case Word::Cell: EndParagraph(TablePart::CellEnd); break;
      case Word::Row: EndRow(); break;
      // Nested tables are flattened into the outer cell's paragraph. Each \nestcell asks for a tab
      // before the next text, and a second \nestcell with no text between adds that tab itself, so
      // empty nested cells still separate.
      case Word::NestCell:
        dropped_ |= kDroppedNestedTables;
        if (pendingCell_) AppendRun(u"\t");
        pendingCell_ = true;
        break;
      // \nestrow ends the flattened nested row as a paragraph inside the outer cell.
      case Word::NestRow:
        pendingCell_ = false;
        EndParagraph(TablePart::InCell);
        break;
      case Word::RowDefaults: rowEdges_.clear(); break;
      case Word::CellEdge:
        // Collecting stops at 65 edges; EndRow then gives such a row no edges, and CloseRows fills
        // in even ones.
        if (hasParam && rowEdges_.size() <= kMaxCellEdges) rowEdges_.push_back(param);
        break;
      case Word::InTable: state_.inTable = true; break;
      // After \pard, \par ends non-table paragraphs until \intbl comes again.
      case Word::Pard: state_.para = ParaFormat(); state_.inTable = false; break;
      case Word::Plain:
        state_.bold = state_.italic = state_.underline = state_.hidden = false;
        state_.deleted = state_.revised = false;
        state_.colour = state_.background = 0;
        state_.halfPoints = 24;
        state_.font = kDefaultFont;
        break;
      case Word::Deleted: state_.deleted = on; break;
      case Word::Revised: state_.revised = on; break;
      // Colour indexes are kept only so flushing can tell whether text was coloured; the model
      // holds no colour.
      case Word::Colour: state_.colour = hasParam ? param : 0; break;
      case Word::Background: state_.background = hasParam ? param : 0; break;
      // Entries are rebuilt from scratch each time a colour table starts.
      case Word::ColourTable:
        state_.dest = Dest::ColourTable;
        colours_.clear();
        colour_ = Colour();
        break;
      case Word::Bold: state_.bold = on; break;
      case Word::Italic: state_.italic = on; break;
      case Word::Underline: state_.underline = on; break;
      case Word::UnderlineNone: state_.underline = false; break;
      case Word::Hidden: state_.hidden = on; break;
      case Word::FontSize:
        if (hasParam && param > 0 && param <= kMaxHalfPoints) state_.halfPoints = param;
        break;
      case Word::Font: if (hasParam) state_.font = param; break;
      case Word::LeftIndent: state_.para.leftIndent = ClampIndent(param); break;
      case Word::RightIndent: state_.para.rightIndent = ClampIndent(param); break;
      case Word::FirstIndent: state_.para.firstIndent = ClampIndent(param); break;
      case Word::AlignLeft: state_.para.alignment = Alignment::Left; break;
      case Word::AlignCenter: state_.para.alignment = Alignment::Center; break;
      case Word::AlignRight: state_.para.alignment = Alignment::Right; break;
      case Word::AlignJustify: state_.para.alignment = Alignment::Justify; break;
      case Word::FontTable: state_.dest = Dest::FontTable; break;
      case Word::Char: Text(found->second.ch); break;
      default: break;
    }
  }

  void FontTableWord(Word word, bool hasParam, int param) {
    switch (word) {
      case Word::Font:
        if (hasParam) fontDef_ = param;
        break;
      case Word::FontCharset:
        // Charsets that leave the document's page in force map to 0, which CodePageNow treats as
        // unset.
        if (hasParam && fontDef_ != kDefaultFont) fonts_[fontDef_].codePage = CodePageOfCharset(param);
        break;
      case Word::CodePage:
        if (hasParam && param > 0 && fontDef_ != kDefaultFont) fonts_[fontDef_].codePage = param;
        break;
      case Word::Uc: if (hasParam) state_.uc = std::clamp(param, 0, 255); break;
      case Word::U: Unicode(param); break;
      default: break;
    }
  }

  // Components are clamped to 0..255; a word without a parameter sets its component to 0.
  void ColourTableWord(Word word, int param) {
    const int value = std::clamp(param, 0, 255);
    switch (word) {
      case Word::Red: colour_.red = value; colour_.automatic = false; break;
      case Word::Green: colour_.green = value; colour_.automatic = false; break;
      case Word::Blue: colour_.blue = value; colour_.automatic = false; break;
      default: break;
    }
  }

  // Each ';' closes the entry being built, so "{\colortbl;\red255\green0\blue0;}" gives entry 0
  // automatic and entry 1 red.
  void ColourEntries(const std::u16string& text) {
    for (char16_t c : text) {
      if (c != u';') continue;
      colours_.push_back(colour_);
      colour_ = Colour();
    }
  }

  // Text in a colour other than black on a background other than white cannot be written back.
  bool Coloured() const {
    // Index 0 and indexes past the table count as no colour. With the table above, \cf1 is
    // coloured, \cf0 is not, and a white \cb is not.
    auto entry = [this](int index) -> const Colour* {
      if (index <= 0 || static_cast<std::size_t>(index) >= colours_.size()) return nullptr;
      return &colours_[static_cast<std::size_t>(index)];
    };
    const Colour* fore = entry(state_.colour);
    const Colour* back = entry(state_.background);
    const bool foreShown = fore && !fore->automatic && (fore->red || fore->green || fore->blue);
    const bool backShown = back && !back->automatic &&
                           (back->red != 255 || back->green != 255 || back->blue != 255);
    return foreShown || backShown;
  }

  void Unicode(int param) {
    int code = param < 0 ? param + 65536 : param;
    if (code < 0 || code > 0xFFFF) {
      Warn("\\u value out of range");
      code = 0xFFFD;
    }
    Text(static_cast<char16_t>(code));
    // The next uc characters are the fallback for readers without Unicode and are skipped.
    skipChars_ = state_.uc;
  }

  void ParagraphMark() { EndParagraph(state_.inTable ? TablePart::InCell : TablePart::None); }

  // The paragraph takes the paragraph format in force when it ends, not when it began. A pending
  // page break goes only to a non-table paragraph but is cleared either way, and table paragraphs
  // never carry one.
  void EndParagraph(TablePart table = TablePart::None) {
    FlushAll();
    pendingCell_ = false;
    current_.format = state_.para;
    if (pageBreakNext_ && table == TablePart::None) current_.format.pageBreakBefore = true;
    pageBreakNext_ = false;
    current_.table = table;
    if (table != TablePart::None) current_.format.pageBreakBefore = false;
    doc_.paragraphs.push_back(std::move(current_));
    current_ = rtf::Paragraph();
  }

  // Every table ends with a whole row, and every row knows the edges of as many cells as it
  // has, so that the writer gives back the same table.
  void CloseRows() {
    // Example: CellEnd, CellEnd, InCell, then a plain paragraph. The InCell one becomes RowEnd,
    // cells reaches 3, and unless the row has three edges it gets DefaultCellEdges(3).
    std::vector<Paragraph>& paras = doc_.paragraphs;
    std::size_t cells = 0;
    for (std::size_t i = 0; i < paras.size(); ++i) {
      Paragraph& para = paras[i];
      if (para.table == TablePart::None) {
        cells = 0;
        continue;
      }
      const bool tableEnds = i + 1 == paras.size() || paras[i + 1].table == TablePart::None;
      if (tableEnds) para.table = TablePart::RowEnd;
      if (para.table != TablePart::InCell) ++cells;
      if (para.table != TablePart::RowEnd) continue;
      if (para.cellEdges.size() != cells) para.cellEdges = DefaultCellEdges(cells);
      cells = 0;
    }
  }

  // \row closes the row its last \cell ended; text after that cell is a last cell of its own.
  void EndRow() {
    FlushAll();
    // Text after the last \cell first becomes a final CellEnd; a \row with no cell end before it
    // changes nothing.
    const bool textAfterCell = !current_.runs.empty();
    if (textAfterCell) EndParagraph(TablePart::CellEnd);
    if (doc_.paragraphs.empty() || doc_.paragraphs.back().table != TablePart::CellEnd) return;
    Paragraph& last = doc_.paragraphs.back();
    last.table = TablePart::RowEnd;
    // The edges stay in force for later rows until \trowd clears them.
    if (rowEdges_.size() <= kMaxCellEdges) last.cellEdges = rowEdges_;
  }

  void Text(char16_t c) {
    if (state_.dest == Dest::Skip) return;
    FlushBytes();
    text_.push_back(c);
  }

  // Inside the font table, the font being defined decides, so names in its charset decode
  // correctly; elsewhere the font in use decides, then the document's page.
  int CodePageNow() const {
    const int font = state_.dest == Dest::FontTable ? fontDef_ : ResolvedFont();
    const auto it = fonts_.find(font);
    if (it != fonts_.end() && it->second.codePage > 0) return it->second.codePage;
    return docCodePage_;
  }

  int ResolvedFont() const { return state_.font == kDefaultFont ? defaultFont_ : state_.font; }

  // Bytes read under different code pages are decoded separately, each with its own page.
  void AddByte(unsigned char byte) {
    const int page = CodePageNow();
    if (!bytes_.empty() && page != bytesPage_) FlushBytes();
    bytesPage_ = page;
    bytes_.push_back(static_cast<char>(byte));
  }

  // Decoded text is appended to text_, so bytes and ASCII stay in input order.
  void FlushBytes() {
    if (bytes_.empty()) return;
    // Opening a converter costs more than reading a short document, so each thread keeps its
    // converters for all the documents it reads.
    thread_local CodePageDecoder decoder;
    if (!decoder.Decode(bytesPage_, bytes_, text_))
      Warn("unknown code page " + std::to_string(bytesPage_) + ", read as 1252");
    bytes_.clear();
  }

  // Hidden and deleted text is left out, while revised and coloured text is kept; each of these
  // sets its dropped flag. Text in skipped destinations is discarded.
  void FlushAll() {
    FlushBytes();
    if (text_.empty()) return;
    if (state_.dest == Dest::FontTable) {
      FontName(text_);
    } else if (state_.dest == Dest::ColourTable) {
      ColourEntries(text_);
    } else if (state_.dest == Dest::Text) {
      if (state_.hidden) {
        dropped_ |= kDroppedHiddenText;
      } else if (state_.deleted) {
        dropped_ |= kDroppedTrackedChanges;
      } else {
        if (state_.revised) dropped_ |= kDroppedTrackedChanges;
        if (Coloured()) dropped_ |= kDroppedColours;
        AppendToParagraph(text_);
      }
    }
    text_.clear();
  }

  // A font's name is its text up to the first ';'; control characters and line breaks are left
  // out, and later text in the same entry is ignored.
  void FontName(const std::u16string& text) {
    if (fontDef_ == kDefaultFont) return;
    FontDef& def = fonts_[fontDef_];
    for (char16_t c : text) {
      if (def.named) break;
      if (c < 0x20 || c == kLineBreak) continue;
      if (c == u';') {
        def.named = true;
        def.name = Trimmed(def.name);
      } else {
        def.name.push_back(c);
      }
    }
  }

  // Text after a cell's end first gets the tab that separates the cells.
  void AppendToParagraph(const std::u16string& text) {
    if (pendingCell_) {
      pendingCell_ = false;
      AppendRun(u"\t");
    }
    AppendRun(text);
  }

  // Each run carries the bold, italic, underline, size and font name in force; text in the same
  // format as the paragraph's last run is appended to that run.
  void AppendRun(const std::u16string& text) {
    CharFormat format;
    format.bold = state_.bold;
    format.italic = state_.italic;
    format.underline = state_.underline;
    format.halfPoints = state_.halfPoints;
    const auto it = fonts_.find(ResolvedFont());
    // A font number with no table entry leaves the name empty.
    if (it != fonts_.end()) format.font = Utf16ToUtf8(Trimmed(it->second.name));
    if (!current_.runs.empty() && current_.runs.back().format == format)
      current_.runs.back().text += text;
    else
      current_.runs.push_back(rtf::Run{text, std::move(format)});
  }

  // At most kMaxWarnings messages, each one only once; further warnings are dropped silently.
  void Warn(const std::string& message) {
    if (warnings_.size() >= kMaxWarnings) return;
    if (std::find(warnings_.begin(), warnings_.end(), message) != warnings_.end()) return;
    warnings_.push_back(message);
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  // Group nesting; past kMaxDepth it exceeds stack_.size().
  std::size_t depth_ = 0;
  std::vector<State> stack_;
  State state_;
  int docCodePage_ = 1252;
  int defaultFont_ = kDefaultFont;
  std::map<int, FontDef> fonts_;
  int fontDef_ = kDefaultFont;
  // Bytes of 0x80 and above not yet decoded, read under bytesPage_.
  std::string bytes_;
  int bytesPage_ = 1252;
  std::u16string text_;
  int skipChars_ = 0;
  // A nested cell has ended; the next text starts with a tab.
  bool pendingCell_ = false;
  bool pageBreakNext_ = false;
  bool starred_ = false;  // \* was met in the text; its destination's name comes next
  std::vector<int> rowEdges_;
  std::vector<Colour> colours_;
  Colour colour_;
  // Bit set of kDropped flags, gathered over the whole input.
  unsigned dropped_ = 0;
  rtf::Paragraph current_;
  Document doc_;
  std::vector<std::string> warnings_;
};

}  // namespace

// Footnotes and colours give "footnotes, colours"; names follow this table's order, not the order
// they were met.
std::string DroppedNames(unsigned dropped) {
  static const std::pair<unsigned, const char*> kNames[] = {
      {kDroppedFootnotes, "footnotes"}, {kDroppedHeadersFooters, "headers or footers"},
      {kDroppedComments, "comments"}, {kDroppedPictures, "pictures"},
      {kDroppedObjects, "objects"}, {kDroppedHiddenText, "hidden text"},
      {kDroppedColours, "colours"}, {kDroppedTrackedChanges, "tracked changes"},
      {kDroppedFields, "field codes"}, {kDroppedNestedTables, "nested tables"},
  };
  std::string names;
  for (const auto& [bit, name] : kNames) {
    if (!(dropped & bit)) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

ReadResult ParseRtf(std::string_view bytes) { return Reader(bytes).Read(); }

// Each warning and the dropped summary is logged with `source`, to name the file.
ReadResult ReadRtf(std::string_view bytes, const std::string& source) {
  ReadResult result = ParseRtf(bytes);
  for (const std::string& warning : result.warnings)
    LogLine("RTF: %s: %s", source.c_str(), warning.c_str());
  if (result.dropped)
    LogLine("RTF: %s: not kept: %s", source.c_str(), DroppedNames(result.dropped).c_str());
  return result;
}

}  // namespace rv::rtf
