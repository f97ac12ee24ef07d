#include "core/views/rtf_doc.h"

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
constexpr std::size_t kMaxTitle = 260;

std::string FileNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string DetectLineEnd(std::string_view text) {
  const std::size_t end = text.find_first_of("\r\n");
  if (end == std::string_view::npos) return "\n";
  if (text[end] == '\n') return "\n";
  return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

}  // namespace

bool IsUtf8Text(std::string_view bytes) {
  if (bytes.substr(0, kBom.size()) == kBom) return true;
  const std::size_t zero = bytes.find('\0');
  if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
  bool multiByte = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    std::size_t length = 0;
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
  return multiByte;
}

bool IsRtfName(std::string_view path) {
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
  if (FileNameOf(path).find('.') != std::string::npos) return path;
  return path + (filter == kSaveFilterRtf ? ".rtf" : ".txt");
}

void CRtfDoc::NewDocument() {
  *this = CRtfDoc();
  content_.paragraphs.emplace_back();
}

bool CRtfDoc::Load(const std::string& path, bool utf8) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) {
    error_ = "cannot read " + path;
    return false;
  }
  bool rtf = IsRtfName(path);
  bool unicodeText = false;
  rtf::Document content;
  if (rtf) {
    rtf::ReadResult read = rtf::ReadRtf(bytes, path);
    content = std::move(read.document);
    if (!read.isRtf) rtf = false;
  }
  if (!rtf) {
    std::string text;
    if (utf8) {
      text = bytes.substr(bytes.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0);
      unicodeText = true;
    } else {
      text = AnsiToUtf8(bytes);
    }
    lineEnd_ = DetectLineEnd(text);
    content = rtf::FromPlainText(Utf8ToUtf16(text));
  }
  content_ = std::move(content);
  isRtf = IsRtfName(path);
  isUnicodeText = unicodeText;
  path_ = path;
  title_ = FileNameOf(path);
  hasFile = true;
  error_.clear();
  return true;
}

bool CRtfDoc::Open(const std::string& path, bool utf8, int openMode, ISettingHandler* settings) {
  if (!Load(path, utf8)) return false;
  if (openMode == kOpenWorkbook || openMode == kOpenWorkbookHit) {
    isWorkbookOpen = openMode == kOpenWorkbookHit;
    workbookPath = path;
    std::string title = CRavikaReg(settings).GetWorkbookTitle(FileNameOf(path));
    if (title.size() > kMaxTitle) title.resize(kMaxTitle);
    if (!title.empty()) {
      title_ = title;
      workbookTitle = title;
    }
  }
  return true;
}

std::string CRtfDoc::Serialise(const rtf::Document& content) const {
  if (!isUnicodeText && isRtf) return rtf::WriteRtf(content);
  std::string text;
  for (char c : Utf16ToUtf8(rtf::PlainText(content))) {
    if (c == '\n')
      text += lineEnd_;
    else
      text.push_back(c);
  }
  return isUnicodeText ? std::string(kBom) + text : text;
}

bool CRtfDoc::Save(const std::string& path, const rtf::Document& content) {
  const bool wasRtf = isRtf;
  isRtf = IsRtfName(path);
  std::string error;
  if (!WriteFileAtomically(path, Serialise(content), &error)) {
    isRtf = wasRtf;
    error_ = error;
    return false;
  }
  content_ = content;
  path_ = path;
  title_ = FileNameOf(path);
  hasFile = true;
  error_.clear();
  return true;
}

bool CRtfDoc::SaveAs(const std::string& path, int filter, const rtf::Document& content) {
  const bool wasUnicodeText = isUnicodeText;
  isUnicodeText = filter == kSaveFilterUtf8Text;
  if (Save(path, content)) return true;
  isUnicodeText = wasUnicodeText;
  return false;
}

}  // namespace rv
