/*
 * Answers questions about a publication's articles through a CVsaValReader, with no window
 * involved: whether an article number is valid, which article and offset a book page falls in, and
 * whether an article's text holds a search text. It also manages the user's workbook copies of
 * articles. WorkbookFolder builds the folder from the DestinationFolder setting and the control
 * file's name, and WorkbookArticleFile adds a zero-padded file name. FindInWorkbookArticle reads
 * such a file and SaveTemp writes one. Article numbers are 1-based throughout, while
 * reader.ArticleAt takes a 0-based index, hence n - 1.
 */
#include "core/views/publication_index.h"

#include "core/log/log.h"
#include "core/base/atomic_file.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/book/book_sections.h"
#include "core/pubfile/val_reader.h"
#include "core/settings/ravika_reg.h"
#include "core/views/text_search.h"

namespace rv {

bool IsValidArticle(const ph::CVsaValReader& reader, int n) { return n >= 1 && n <= reader.ArticleCount(); }

bool FindPageArticle(ph::CVsaValReader& reader, const std::string& label, int& article, int& offset) {
  CSectionedBook* book = reader.Book();
  int section = 0;
  int at = 0;
  // A reader without a book cannot look up pages.
  if (book == nullptr || !book->FindPage(label, section, at)) return false;
  const int n = reader.ArticleOfSection(section);
  // Section 0 from ArticleOfSection means no article. On every false path `article` and `offset`
  // are left untouched.
  if (n == 0) return false;
  article = n;
  offset = at;
  return true;
}

bool EtsiArtikkelista(ph::CVsaValReader& reader, int n, std::u16string_view text, bool matchCase) {
  if (!IsValidArticle(reader, n)) {
    LogLine("EtsiArtikkelista , nData < 1, it shouldn't!");
    return false;
  }
  std::string utf8;
  // Dereferenced only after the range check above. The index is n - 1 because ArticleAt counts
  // from 0.
  if (!reader.ReadArticle(*reader.ArticleAt(n - 1), utf8)) return false;
  const std::u16string article = Utf8ToUtf16(utf8);
  // An empty article gives false without reaching ContainsText.
  return !article.empty() && ContainsText(article, text, matchCase);
}

bool WorkbookFolder(std::string& out, const std::string& controlPath) {
  const std::string name = FileNameOf(controlPath);
  if (name.empty()) {
    LogLine("gl:AnnaDizavWBKansionimi, fn = null: srcfile %s", controlPath.c_str());
    return false;
  }
  const std::string destination = CRavikaReg().GetDizavDestinationFolder();
  if (destination.empty()) return false;
  const std::size_t dot = name.rfind('.');
  // rfind keeps inner dots, so a destination of /data/wb and a control file named a.b.val give
  // /data/wb/a.b/. A name without a dot is used whole.
  out = WithTrailingSlash(ExpandHomeFolder(destination)) + (dot == std::string::npos ? name : name.substr(0, dot)) + "/";
  return true;
}

// Article 42 becomes "00000042.txt".
std::string WorkbookArticleFile(const std::string& folder, int n) { return folder + Format("%08d.txt", n); }

bool FindInWorkbookArticle(std::u16string_view text, bool caseInsensitive, const std::string& controlPath, int n) {
  std::string folder;
  // A missing folder or file gives false silently. Only a file that exists but cannot be read is
  // logged.
  if (!WorkbookFolder(folder, controlPath) || !FolderExists(folder)) return false;
  const std::string file = WorkbookArticleFile(folder, n);
  if (!FileExists(file)) return false;
  std::string bytes;
  if (!ReadWholeFile(file, bytes)) {
    LogLine("gl:EtsiDizavArtikkelista Tiedosto %s ei löydy, tai se ei avaudu!", file.c_str());
    return false;
  }
  // The copy is read as 8-bit text. caseInsensitive is inverted because ContainsText takes a
  // match-case flag.
  return ContainsText(Utf8ToUtf16(AnsiToUtf8(bytes)), text, !caseInsensitive);
}

SaveTempResult SaveTemp(ph::CVsaValReader& reader, int n, const std::string& title, const std::string& fileName,
                        std::string& outPath) {
  std::string folder;
  if (!WorkbookFolder(folder, reader.ControlPath())) return SaveTempResult::NoFolder;
  if (!FolderExists(folder) && !CreateFolders(folder)) {
    LogLine("CreateDirectory failed! %s", folder.c_str());
    return SaveTempResult::FolderFailed;
  }
  // The title is stored before the existence check, so it is updated even when an existing copy is
  // kept.
  CRavikaReg().SetWorkbookTitle(fileName, title);
  const std::string target = folder + fileName;
  // Only a non-empty copy is kept. An empty file from an earlier run is written over.
  if (FileSize(target) > 0) {
    outPath = target;
    return SaveTempResult::AlreadyThere;
  }
  std::string text;
  // An invalid number or an unreadable article still yields a file, just an empty one.
  if (!IsValidArticle(reader, n) || !reader.ReadArticle(*reader.ArticleAt(n - 1), text)) text.clear();
  if (!WriteFileAtomically(target, text)) {
    LogLine("CPD:SaveTemp Writing %s failed", target.c_str());
    return SaveTempResult::WriteFailed;
  }
  outPath = target;
  return SaveTempResult::Written;
}

}  // namespace rv
