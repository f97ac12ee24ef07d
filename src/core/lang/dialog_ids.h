// The language module's dialog ids, each named once: a dialog takes its caption and the labels of
// its controls from the module's dialog of this number (the control numbers stay beside the
// control they label).
#pragma once

namespace rv {

inline constexpr int kDlgAbout = 101;
inline constexpr int kDlgProgress = 103;
inline constexpr int kDlgInformation = 104;
inline constexpr int kDlgProgramSettings = 105;
inline constexpr int kDlgVoiceChooser = 106;
inline constexpr int kDlgFolderChooser = 107;
inline constexpr int kDlgSpeechSettings = 108;
inline constexpr int kDlgAddBookmark = 109;
inline constexpr int kDlgDeleteBookmarks = 110;
inline constexpr int kDlgFind = 111;
inline constexpr int kDlgArchive = 112;
inline constexpr int kDlgSearchFolders = 113;
inline constexpr int kDlgMargins = 114;
inline constexpr int kDlgGoToPage = 115;
inline constexpr int kDlgUpdateOffer = 144;

}  // namespace rv
