// Small texts the application builds itself: the spoken form of message boxes, the about box's
// version line, the open-window counts, the file-open filters, the clock announcement.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "core/lang/lang_ids.h"
#include "core/shell/program_version.h"

namespace rv {

enum class BoxButtons { Ok, OkCancel, YesNoCancel, YesNo, RetryCancel };

// The message followed by the key hint of its buttons; `otherHint` (string 60152) serves the
// kinds without a hint of their own.
std::string SpokenBoxText(const std::string& message, BoxButtons buttons, const std::string& otherHint);

inline constexpr const char* kProgramVersion = RAVIKA_PROGRAM_VERSION;
// "2.00, käännetty d.m.yyyy" for the given build date.
std::string AboutVersionText(int day, int month, int year);
// The date the program was compiled (from __DATE__), as day, month, year.
void BuildDate(int& day, int& month, int& year);

std::string OpenWindowCountsText(int publications, int articles, int documents);

// One filter of the file-open dialog: the language-module string "Description|pattern".
struct FileFilter {
  std::string description;
  std::string patterns;  // e.g. "*.rvf;*.val"
};
// The nine filter strings (60195, 60196, 60197, 60153, 60154, 60155, 60156, 60186, 60432 in
// order) joined by "|" and ended by "||", then read back as description/pattern pairs. Books
// come last, so the numbers of the first eight stay as they were.
inline constexpr int kFileFilterIds[9] = {kStrFilterPublications, kStrFilterDocuments, kStrFilterAll, kStrFilterOldPublications, kStrFilterRvf, kStrFilterRtf, kStrFilterTxt, kStrFilterUtf8Txt, kStrFilterBooks};
// The open dialog's filters are numbered from 1 in that order: the library and the article
// windows ask for 1 (publications), the document window for 2 (documents); a file chosen while
// the eighth is in use is read as UTF-8.
inline constexpr int kFilterNumberPublications = 1;
inline constexpr int kFilterNumberDocuments = 2;
inline constexpr int kFilterNumberUtf8Text = 8;
std::string JoinFilterStrings(const std::vector<std::string>& strings);
std::vector<FileFilter> ParseFilterList(const std::string& joined);
// "rvf" or "val" in the extension (any case): opened as a publication.
bool IsPublicationFileName(const std::string& path);
// ".txt" or ".rtf" (any case): a plain document for the text-document window.
bool IsPlainDocumentFileName(const std::string& path);
// Said when a plain document is asked for and the program has no window to show it in.
inline constexpr const char* kNoDocumentWindowText =
    "Tekstiasiakirjoja ei voi vielä avata tässä ohjelman versiossa.";

// The time command: "%02d:%02d"; a second press within 1000 ms speaks the date "%d.%02d.%d".
class ClockAnnouncer {
 public:
  std::string Next(const std::tm& now, int64_t nowMs);

 private:
  int64_t last_ = INT64_MIN / 2;
};

// Opening a plain document: UTF-8 when it begins with EF BB BF, or when up to its first zero
// byte it holds at least one well-formed multi-byte sequence and no lead byte lacks its
// continuation bytes.
bool LooksLikeUtf8(const std::string& bytes);

}  // namespace rv
