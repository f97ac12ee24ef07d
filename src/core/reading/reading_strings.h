// Language-module strings the reading view speaks or shows.
#pragma once

namespace rv {

// Each value is the id of a string in the language module, not the text itself; the number is what
// gets looked up, so renumbering one changes which message the view speaks or shows.
inline constexpr int kStrSpellTooLong = 60048;
inline constexpr int kStrFindNotFound = 60056;
inline constexpr int kStrNoFindDialog = 60057;
inline constexpr int kStrEmpty = 60086;
inline constexpr int kStrTimerFailed = 60098;
inline constexpr int kStrTextEnd = 60100;
inline constexpr int kStrTextStart = 60103;
inline constexpr int kStrPosition = 60202;
inline constexpr int kStrFontSize = 60228;
inline constexpr int kStrBlockStart = 60262;
inline constexpr int kStrBlockEnd = 60263;
inline constexpr int kStrBlockDeleted = 60264;
inline constexpr int kStrBlockCut = 60265;
inline constexpr int kStrBlockCopied = 60266;
inline constexpr int kStrBlockInfo = 60268;

}  // namespace rv
