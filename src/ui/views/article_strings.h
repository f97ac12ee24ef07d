// Language-module strings and fixed texts of the article window and bookmark execution.
#pragma once

namespace rv {

inline constexpr int kStrInvalidBookmark = 60029;
inline constexpr int kStrNoLastPosition = 60031;
inline constexpr int kStrLastPositionSaved = 60025;
inline constexpr int kStrTocClosed = 60037;
inline constexpr int kStrTocMissing = 60038;
inline constexpr int kStrPublicationEnd = 60045;
inline constexpr int kStrContinuousOn = 60046;
inline constexpr int kStrBookmarkSaveFailed = 60050;
inline constexpr int kStrFileOpenFailed = 60060;
inline constexpr int kStrSearching = 60138;
inline constexpr int kStrNotFound = 60163;
inline constexpr int kStrNotFoundLater = 60173;
inline constexpr int kStrFileSaved = 60179;
inline constexpr int kStrCopied = 60193;
inline constexpr int kStrPublicationDataMissing = 60222;
inline constexpr int kStrContinuousReading = 60225;
inline constexpr int kStrArticleMissing = 60256;
inline constexpr int kStrLastPositionNotRemoved = 60259;
inline constexpr int kStrLastPositionRemoved = 60260;
inline constexpr int kStrNoBookmarkHere = 60277;
inline constexpr int kStrArticleLoadFailed = 60279;
inline constexpr int kStrNextArticle = 60281;
inline constexpr int kStrLastPositionWriteFailed = 60284;
inline constexpr int kStrControlFileMissing = 60285;
inline constexpr int kStrSelectAll = 57642;
inline constexpr int kStrBookmarkExists = 60245;

inline constexpr const char16_t* kPlaceRestoredText = u"Lukukohta palautettu.";
inline constexpr const char16_t* kArticleHeaderPrefix = u"Artikkeli, ";

}  // namespace rv
