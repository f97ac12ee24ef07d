// The article index of an open publication and what the views ask of it without a window:
// valid article numbers, searching one article's text, and the user's workbook copies of the
// articles of a workbook publication (kind 5).
#pragma once

#include <memory>
#include <string>

namespace ph {
class CVsaValReader;
}

namespace rv {

// One reader shared by a publication document and its article documents; the reader (and its
// open file) goes when the last holder lets go.
using ReaderHolder = std::shared_ptr<ph::CVsaValReader>;

// 1 <= n <= the article count.
bool IsValidArticle(const ph::CVsaValReader& reader, int n);

// Where page `label` of a book lies: the article (1-based) and the place in its text (UTF-16
// code units). False for a publication and for a page the book does not have.
bool FindPageArticle(ph::CVsaValReader& reader, const std::string& label, int& article, int& offset);

// Whether article n contains `text` (exact, or without regard to case). An invalid number is
// logged and gives false; an article that cannot be read counts as no match.
bool EtsiArtikkelista(ph::CVsaValReader& reader, int n, std::u16string_view text, bool matchCase);

// The workbook folder of a publication: [Dizav] DestinationFolder, the control file's name
// without its extension, and '/'. False (and logged) when the path has no file name or the
// destination folder is not set.
bool WorkbookFolder(std::string& out, const std::string& controlPath);
// The workbook file of article n: folder + "%08d.txt".
std::string WorkbookArticleFile(const std::string& folder, int n);
// Whether the workbook copy of article n holds `text`; false when the folder or file is missing.
bool FindInWorkbookArticle(std::u16string_view text, bool caseInsensitive, const std::string& controlPath, int n);

// Writing article n as the user's workbook copy.
enum class SaveTempResult {
  Written,        // the file was written now
  AlreadyThere,   // a non-empty copy was already there and was kept
  NoFolder,       // no workbook folder could be formed
  FolderFailed,   // the folder could not be created (message 60044)
  WriteFailed,    // the file could not be written (message 60170)
};
inline bool SaveTempSucceeded(SaveTempResult r) {
  return r == SaveTempResult::Written || r == SaveTempResult::AlreadyThere;
}
// The message shown when no workbook folder can be formed.
inline constexpr const char* kNoWorkbookFolderText =
    "Työkirjan kansiopolun muodostaminen ei onnistunut. Varmista, että työkirjojen kansio on "
    "määritelty ja, että se viittaa olemassaolevaan kansioon.";
// Stores the title under [Title] fileName and writes the file unless a non-empty copy exists;
// `outPath` names the file on success. A text that cannot be read gives an empty file.
SaveTempResult SaveTemp(ph::CVsaValReader& reader, int n, const std::string& title, const std::string& fileName,
                        std::string& outPath);

}  // namespace rv
