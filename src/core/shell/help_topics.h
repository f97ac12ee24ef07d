// The context help topics (F1), each named once: the numbers of the [Window] entries of the help
// folder's index.dat, which name the text shown for each window.
#pragma once

namespace rv {

inline constexpr int kHelpLibrary = 1;
inline constexpr int kHelpTableOfContents = 2;
inline constexpr int kHelpArticle = 3;
inline constexpr int kHelpDocument = 4;
inline constexpr int kHelpFind = 5;
inline constexpr int kHelpBookmarks = 6;
inline constexpr int kHelpSpeech = 7;
inline constexpr int kHelpSettings = 8;

}  // namespace rv
