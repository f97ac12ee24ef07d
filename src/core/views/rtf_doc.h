// The plain document without a window: how a text or RTF file is taken in, how it is written
// back, and the flags the document window keeps. The window holds the text in its editor and
// hands it here as the document model when it saves.
#pragma once

#include <string>
#include <string_view>

#include "core/rtf/rtf_document.h"

namespace rv {

class ISettingHandler;

// The opener's decision for a text file: UTF-8 when it begins with the byte-order mark, or
// when, up to its first zero byte, it holds at least one well-formed multi-byte sequence and no
// lead byte without its continuation bytes.
bool IsUtf8Text(std::string_view bytes);

// True when the name holds ".rtf" in any letter case: such files are read and written as RTF.
bool IsRtfName(std::string_view path);

// Open modes the table of contents gives for a workbook copy: plain, and for a search hit.
constexpr int kOpenWorkbook = 2003;
constexpr int kOpenWorkbookHit = 2004;

// Filters of the save dialog, numbered from 1 as the dialog counts them.
constexpr int kSaveFilterRtf = 1;
constexpr int kSaveFilterText = 2;
constexpr int kSaveFilterUtf8Text = 3;

// The save dialog's filter list: language strings 60155, 60156 and 60186 joined by "|" and
// ended by "||".
std::string RtfSaveFilterList();

// The filter a name asks for when no dialog is shown: RTF for a name holding ".rtf", otherwise
// text, as UTF-8 with the mark when the document is Unicode text.
int SaveFilterForName(std::string_view path, bool isUnicodeText);

// A name without an extension gets the one of the chosen filter.
std::string WithDefaultExtension(const std::string& path, int filter);

class CRtfDoc {
 public:
  // A new empty document: no file, no flags.
  void NewDocument();

  // Reads the file. `utf8` is the opener's decision for this open. A ".rtf" name goes through
  // the RTF reader (a file that is not RTF after all is read as text); a text file that begins
  // with a UTF-16 mark (either byte order) is UTF-16; UTF-8 text loses its byte-order mark (the
  // document remembers whether it had one) and makes the document Unicode text; other text is
  // 8-bit (valid UTF-8 stays UTF-8, anything else is Windows-1252). Control characters of a
  // text (a form feed) are kept. False, with LastError(), when the file cannot be read; the
  // document is then unchanged.
  bool Load(const std::string& path, bool utf8);

  // Load, then the workbook rules of the open modes 2003 and 2004: the title stored under the
  // file's name in [Title] becomes the document's title.
  bool Open(const std::string& path, bool utf8, int openMode, ISettingHandler* settings);

  // Writes `content` to `path`. Unicode text goes back as it came: UTF-16 in its byte order
  // with its mark, or UTF-8 with one byte-order mark only when the file had one. Otherwise RTF
  // for a ".rtf" name (in the code page the file had), else UTF-8 text without a mark. The
  // file is replaced whole or not at all.
  bool Save(const std::string& path, const rtf::Document& content);

  // Save As with the filter the user chose: the third makes the document UTF-8 text (with a
  // mark only when the file it came from had one).
  bool SaveAs(const std::string& path, int filter, const rtf::Document& content);

  // True when writing to `path` would replace the file the document was read from and that
  // file holds content the RTF reader left out (footnotes, pictures, colours ...): the user is
  // asked before that happens. False after any successful save.
  bool SavingLosesContent(const std::string& path) const;
  unsigned DroppedContent() const { return dropped_; }

  // The filter the save dialog starts with.
  int SaveAsFilterIndex() const { return isUnicodeText ? kSaveFilterUtf8Text : kSaveFilterRtf; }
  // Save (57603) asks for a name first when the document has never had a file.
  bool SaveNeedsName() const { return !hasFile; }

  // The bytes Save would write, without writing them.
  std::string Serialise(const rtf::Document& content) const;

  const rtf::Document& Content() const { return content_; }
  const std::string& Path() const { return path_; }
  const std::string& Title() const { return title_; }
  const std::string& LastError() const { return error_; }

  bool isRtf = false;
  bool isUnicodeText = false;
  bool hasFile = false;
  bool isWorkbookOpen = false;
  std::string workbookTitle;
  std::string workbookPath;

 private:
  rtf::Document content_;
  std::string path_;
  std::string title_;
  enum class TextEncoding { Utf8, Utf16Le, Utf16Be };

  // Line end of the loaded text file, kept when it is written back.
  std::u16string lineEnd_ = u"\n";
  TextEncoding encoding_ = TextEncoding::Utf8;
  bool byteOrderMark_ = false;
  int codePage_ = 1252;  // of the RTF file read
  unsigned dropped_ = 0;  // rtf::DroppedContent bits of the file read
  std::string error_;
};

}  // namespace rv
