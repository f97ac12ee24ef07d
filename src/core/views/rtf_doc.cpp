/*
 * Turns a text or RTF file into an rtf::Document and turns the document back into bytes for
 * CRtfDoc. Load works out the format from the name and the bytes, and records the encoding, the
 * byte-order mark, the line end, the code page and the dropped-content bits in private fields.
 * Serialise reads those same fields, so Save writes a file back in the form it came in. Open adds
 * the workbook title on top of Load. SaveAs sets the encoding flags for the chosen filter and
 * restores them if Save fails. The free functions serve the save dialog with its filter list,
 * starting filter and default extension.
 */
#include "core/views/rtf_doc.h"

#include <filesystem>
#include <system_error>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_module.h"
#include "core/rtf/rtf_reader.h"
#include "core/rtf/rtf_writer.h"
#include "core/settings/ravika_reg.h"

namespace rv {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kBomUtf16Le = "\xFF\xFE";
constexpr std::string_view kBomUtf16Be = "\xFE\xFF";
// The longest workbook title, in bytes, that Open accepts.
constexpr std::size_t kMaxTitle = 260;

// Only '/' separates folders. A path with no slash is its own file name.
std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The first line break in the text decides: u"a\r\nb" gives "\r\n", u"a\rb" gives "\r", and text
// with no break gets "\n".
std::u16string DetectLineEnd(std::u16string_view text) {
  const std::size_t end = text.find_first_of(u"\r\n");
  if (end == std::u16string_view::npos) return u"\n";
  if (text[end] == u'\n') return u"\n";
  return end + 1 < text.size() && text[end + 1] == u'\n' ? u"\r\n" : u"\r";
}

std::u16string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2 + 1);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    // Little-endian bytes 41 00 become u'A'. Big-endian bytes 00 41 become u'A' as well.
    text.push_back(static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first));
  }
  // Half a character at the end of a damaged file.
  if (bytes.size() % 2) text.push_back(0xFFFD);
  return text;
}

// The mark for the chosen byte order always starts the output, which is what Load expects to find.
std::string ToUtf16(std::u16string_view text, bool bigEndian) {
  std::string bytes(bigEndian ? kBomUtf16Be : kBomUtf16Le);
  bytes.reserve(bytes.size() + text.size() * 2);
  for (char16_t c : text) {
    const char high = static_cast<char>(c >> 8);
    const char low = static_cast<char>(c & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  }
  return bytes;
}

bool SameFile(const std::string& a, const std::string& b) {
  // An empty name never matches. This keeps an unsaved document from being taken for the same file
  // as anything.
  if (a.empty() || b.empty()) return false;
  std::error_code error;
  const auto first = std::filesystem::weakly_canonical(a, error);
  // When a path cannot be canonicalised, the two names are compared as plain strings.
  if (error) return a == b;
  const auto second = std::filesystem::weakly_canonical(b, error);
  if (error) return a == b;
  return first == second;
}

}  // namespace

bool IsUtf8Text(std::string_view bytes) {
  if (bytes.substr(0, kBom.size()) == kBom) return true;
  // Only the bytes before the first zero byte are examined.
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
    // Continuation bytes and lead bytes 0xF8 to 0xFF get length 0 and are skipped rather than
    // rejected.
    if (lead >= 0xC0 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
    else if (lead >= 0xF0 && lead <= 0xF7) length = 4;
    if (length == 0) continue;
    for (std::size_t k = 1; k < length; ++k)
      if (i + k >= bytes.size() || (static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
        return false;
    multiByte = true;
    i += length - 1;
  }
  // Pure ASCII gives false. "\xC3\xA4" gives true, and "\xC3A" gives false because 'A' is not a
  // continuation byte.
  return multiByte;
}

bool IsRtfName(std::string_view path) {
  // ".rtf" may appear anywhere in the file name, so "notes.rtf.bak" also counts.
  return ToLowerUtf8(FileNameOf(std::string(path))).find(".rtf") != std::string::npos;
}

std::string RtfSaveFilterList() {
  return LangString(kStrFilterRtf) + "|" + LangString(kStrFilterTxt) + "|" +
         LangString(kStrFilterUtf8Txt) + "||";
}

int SaveFilterForName(std::string_view path, bool isUnicodeText) {
  if (IsRtfName(path)) return kSaveFilterRtf;
  return isUnicodeText ? kSaveFilterUtf8Text : kSaveFilterText;
}

std::string WithDefaultExtension(const std::string& path, int filter) {
  // Any dot in the file name counts as an extension, a leading one included. Dots in folder names
  // do not.
  if (FileNameOf(path).find('.') != std::string::npos) return path;
  return path + (filter == kSaveFilterRtf ? ".rtf" : ".txt");
}

void CRtfDoc::NewDocument() {
  *this = CRtfDoc();
  content_.paragraphs.emplace_back();
}

bool CRtfDoc::Load(const std::string& path, bool utf8) {
  std::string bytes;
  // On a read failure only error_ changes. The other fields are assigned only at the end, after
  // everything was read.
  if (!ReadWholeFile(path, bytes)) {
    error_ = "cannot read " + path;
    return false;
  }
  bool rtf = IsRtfName(path);
  bool unicodeText = false;
  TextEncoding encoding = TextEncoding::Utf8;
  bool byteOrderMark = false;
  int codePage = 1252;
  unsigned dropped = 0;
  rtf::Document content;
  if (rtf) {
    rtf::ReadResult read = rtf::ReadRtf(bytes, path);
    content = std::move(read.document);
    codePage = read.codePage;
    dropped = read.dropped;
    // A ".rtf" name whose bytes the reader does not accept as RTF falls through to the text branch
    // below, which replaces the content.
    if (!read.isRtf) rtf = false;
  }
  if (!rtf) {
    const std::string_view view(bytes);
    std::u16string text;
    // A UTF-16 file names itself with its mark, whatever the opener guessed.
    if (view.substr(0, 2) == kBomUtf16Le || view.substr(0, 2) == kBomUtf16Be) {
      encoding = view.substr(0, 2) == kBomUtf16Be ? TextEncoding::Utf16Be : TextEncoding::Utf16Le;
      text = FromUtf16(view.substr(2), encoding == TextEncoding::Utf16Be);
      byteOrderMark = true;
      unicodeText = true;
    } else if (utf8) {
      byteOrderMark = view.substr(0, kBom.size()) == kBom;
      text = Utf8ToUtf16(view.substr(byteOrderMark ? kBom.size() : 0));
      unicodeText = true;
    } else {
      // Neither a UTF-16 mark nor UTF-8: the bytes are taken as 8-bit text and encoding_ stays
      // Utf8, which decides how Serialise writes it back.
      text = Utf8ToUtf16(AnsiToUtf8(bytes));
    }
    // The line end is detected only for text files. An RTF file keeps the default "\n".
    lineEnd_ = DetectLineEnd(text);
    content = rtf::FromPlainText(text);
  }
  content_ = std::move(content);
  isRtf = IsRtfName(path);
  isUnicodeText = unicodeText;
  encoding_ = encoding;
  byteOrderMark_ = byteOrderMark;
  codePage_ = codePage;
  dropped_ = dropped;
  path_ = path;
  title_ = FileNameOf(path);
  hasFile = true;
  error_.clear();
  return true;
}

bool CRtfDoc::Open(const std::string& path, bool utf8, int openMode, ISettingHandler* settings) {
  if (!Load(path, utf8)) return false;
  if (openMode == kOpenWorkbook || openMode == kOpenWorkbookHit) {
    // Only the search-hit mode marks the document as opened from a hit. Both modes record the
    // workbook path.
    isWorkbookOpen = openMode == kOpenWorkbookHit;
    workbookPath = path;
    std::string title = CRavikaReg(settings).GetWorkbookTitle(FileNameOf(path));
    if (title.size() > kMaxTitle) title.resize(kMaxTitle);
    // When no title is stored, the file name set by Load stays the title.
    if (!title.empty()) {
      title_ = title;
      workbookTitle = title;
    }
  }
  return true;
}

bool CRtfDoc::SavingLosesContent(const std::string& path) const {
  // Data the reader dropped is lost only if the original file is the one written over.
  return dropped_ != 0 && SameFile(path, path_);
}

std::string CRtfDoc::Serialise(const rtf::Document& content) const {
  // RTF is written only for a non-Unicode document with an RTF name.
  if (!isUnicodeText && isRtf) return rtf::WriteRtf(content, codePage_);
  std::u16string text;
  for (char16_t c : rtf::PlainText(content)) {
    // Paragraph breaks come out of PlainText as '\n' and are turned into the loaded line end, so
    // "a\nb" becomes "a\r\nb" for a CR LF file.
    if (c == u'\n')
      text += lineEnd_;
    else
      text.push_back(c);
  }
  // UTF-16 documents go back in their byte order, with the mark.
  if (isUnicodeText && encoding_ != TextEncoding::Utf8) return ToUtf16(text, encoding_ == TextEncoding::Utf16Be);
  const std::string utf8 = Utf16ToUtf8(text);
  // The UTF-8 mark comes back only for Unicode text that had one. 8-bit and non-RTF text are
  // written as UTF-8 without a mark.
  return isUnicodeText && byteOrderMark_ ? std::string(kBom) + utf8 : utf8;
}

bool CRtfDoc::Save(const std::string& path, const rtf::Document& content) {
  const bool wasRtf = isRtf;
  // Serialise reads isRtf, so it has to reflect the target name before writing. It is restored if
  // the write fails.
  isRtf = IsRtfName(path);
  std::string error;
  if (!WriteFileAtomically(path, Serialise(content), &error)) {
    isRtf = wasRtf;
    error_ = error;
    return false;
  }
  // The document's state follows the new file only after the write has succeeded.
  content_ = content;
  path_ = path;
  title_ = FileNameOf(path);
  hasFile = true;
  // The file now holds what was written, nothing more.
  dropped_ = 0;
  error_.clear();
  return true;
}

bool CRtfDoc::SaveAs(const std::string& path, int filter, const rtf::Document& content) {
  const bool wasUnicodeText = isUnicodeText;
  const TextEncoding wasEncoding = encoding_;
  // The RTF and 8-bit filters both clear isUnicodeText. Serialise then writes RTF or unmarked
  // UTF-8 depending on the name. byteOrderMark_ is kept as it was.
  isUnicodeText = filter == kSaveFilterUtf8Text;
  // The filters name UTF-8 and 8-bit text; UTF-16 stays only on Save.
  encoding_ = TextEncoding::Utf8;
  if (Save(path, content)) return true;
  // A failed Save leaves both flags as they were before SaveAs.
  isUnicodeText = wasUnicodeText;
  encoding_ = wasEncoding;
  return false;
}

}  // namespace rv
