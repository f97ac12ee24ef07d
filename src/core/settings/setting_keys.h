// Every setting of the program, named once: its section, key, type and default. Readers, the
// typed accessors and the settings dialog take section, key and default from here; no other
// code spells a section or key name. Where readers of one key fall back to different values
// when the key is absent, the descriptor names each reader with its own default.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rv {

enum class SettingType {
  Flag,  // integer read as 0 or non-zero
  Int,
  Text,
  Path,  // text naming a file or folder
};

// Who reads a key, where that changes the value an absent key stands for.
enum class SettingReader {
  General,          // every reader not named below
  StartUp,          // the application's start
  SettingsDialog,   // the program settings dialog
  LibraryView,      // the library window and its frame
  Fetching,         // a download run
  AudioBookExport,  // the audio-book export
};

struct ReaderDefault {
  ReaderDefault(SettingReader r, int n, std::string_view t = {}) : reader(r), number(n), text(t) {}
  SettingReader reader;
  int number;
  std::string_view text;
};

struct SettingKey {
  SettingKey(std::string s, std::string k, SettingType t, int n = 0, std::string_view x = {},
             std::vector<ReaderDefault> r = {})
      : section(std::move(s)), key(std::move(k)), type(t), number(n), text(x), readers(std::move(r)) {}

  std::string section;
  std::string key;
  SettingType type;
  int number;             // default of a flag or an integer
  std::string_view text;  // default of a text or a path
  std::vector<ReaderDefault> readers;  // readers whose default differs from the two above

  int NumberFor(SettingReader reader) const;
  std::string_view TextFor(SettingReader reader) const;
};

// Keys whose section or key name is formed at run time: the fixed part and the default; the
// member function forms the whole key.
struct SettingFamily {
  enum class Formed { Section, Key };
  SettingFamily(Formed f, std::string fix, std::string_view suffix, SettingType t, int n = 0,
                std::string_view x = {}, std::vector<ReaderDefault> r = {})
      : formed(f), fixed(std::move(fix)), keySuffix(suffix), type(t), number(n), text(x),
        readers(std::move(r)) {}

  Formed formed;
  std::string fixed;          // the section, or the key, that does not change
  std::string_view keySuffix;  // written after the name of a formed key (".Left")
  SettingType type;
  int number;
  std::string_view text;
  std::vector<ReaderDefault> readers;

  // The key of `name` (a voice, a margin kind, a workbook file name).
  SettingKey Named(std::string_view name) const;
  // The key of slot `number`, written with two digits (the search folders "01", "02", ...).
  SettingKey Numbered(int number) const;
};

// Synthesizer types as stored in SynthType and SapiSynth.
inline constexpr std::string_view kSynthTypeMikropuhe = "MPNT";
inline constexpr std::string_view kSynthTypeSapi4 = "SAPI4";
// The voice the program ships with (espeak-ng's Finnish, kind "SAPI5") and its speed, as the
// default settings file names them; restoring the defaults writes them back.
inline constexpr std::string_view kShippedVoice = "Finnish";
inline constexpr int kShippedVoiceSpeed = 175;
// The download server of new installations: none is known, so the user names one in the fetch
// screen's settings; while it is empty the start-up update check is skipped.
inline constexpr const char* kDefaultServerHost = "";
// The key that enciphers the stored download password (16 characters).
inline constexpr const char* kDefaultPassWordKey = "RvPWebGetAvain16";

namespace setting {

using enum SettingType;
using R = SettingReader;

// ---- [Settings]
inline const SettingKey kLangFile{"Settings", "LangFile", Path};
inline const SettingKey kCharacterSet{"Settings", "CharacterSet", Path};
inline const SettingKey kMaximizeMotherWnd{
    "Settings", "MaximizeMotherWnd", Flag, 0, {}, {{R::SettingsDialog, 1}}};
inline const SettingKey kMaximizeChildWnd{"Settings", "MaximizeChildWnd", Flag, 0, {},
                                          {{R::LibraryView, 1}, {R::SettingsDialog, 1}}};
inline const SettingKey kToolBar{"Settings", "ToolBar", Flag, 1};
inline const SettingKey kStatusBar{"Settings", "StatusBar", Flag, 1};
inline const SettingKey kAdvancedTOC{"Settings", "AdvancedTOC", Flag, 0, {}, {{R::LibraryView, 1}}};
inline const SettingKey kRVNavigation{"Settings", "RVNavigation", Flag, 0};
inline const SettingKey kKeyboardEcho{"Settings", "KeyboardEcho", Flag, 1};
inline const SettingKey kMuteWhenNotActive{"Settings", "MuteWhenNotActive", Flag, 1};
inline const SettingKey kTimerPeriod{"Settings", "TimerPeriod", Int, 10};
inline const SettingKey kRecentFileCount{"Settings", "RecentFileCount", Int, 10};
inline const SettingKey kArticleMaxCount{"Settings", "ArticleMaxCount", Int, 8};
inline const SettingKey kPublicationMaxCount{"Settings", "PublicationMaxCount", Int, 8};
inline const SettingKey kSearchFromPublication{"Settings", "SearchFromPublication", Flag, 1};
// Finnish text normalising of plain speech (times, dates, abbreviations, ordinals).
inline const SettingKey kNormalize{"Settings", "Normalize", Flag, 1};
// The word being spoken is highlighted inside the sentence.
inline const SettingKey kWordHighlight{"Settings", "WordHighlight", Flag, 0};
inline const SettingKey kRtfHeaderToFind{"Settings", "rtf_header_to_find", Text, 0,
                                         "abcdefghijklmnoprrstuvwxyzöäå"};
inline const SettingKey kLatestUpdate{"Settings", "LatestUpdate", Text};
inline const SettingKey kLastInfoMd5{"Settings", "LastInfoMd5", Text};
// The speech history file; empty = none.
inline const SettingKey kSpeechLog{"Settings", "SpeechLog", Path};

// ---- [Synthesizer]
inline const SettingKey kSynthType{
    "Synthesizer", "SynthType", Text, 0, kSynthTypeSapi4, {{R::StartUp, 0, kSynthTypeMikropuhe}}};
// The voice; it also names the section of the voice's speed and pitch.
inline const SettingKey kSynthName{"Synthesizer", "Name", Text};
inline const SettingKey kSapiSynth{"Synthesizer", "SapiSynth", Text, 0, kSynthTypeSapi4};
inline const SettingKey kSapiSynthName{"Synthesizer", "SapiSynthName", Text};
inline const SettingKey kAutoLoad{"Synthesizer", "AutoLoad", Flag, 0, {}, {{R::SettingsDialog, 1}}};
inline const SettingKey kMSAA{"Synthesizer", "MSAA", Flag, 1};

// ---- the voice's own section, named by [Synthesizer] Name
// A value outside the engine's range selects the engine's default.
inline const SettingFamily kVoiceSpeed{SettingFamily::Formed::Section, "Speed", {}, Int, 0};
// Absent, the engine keeps its own default pitch; the audio-book export uses 150.
inline const SettingFamily kVoicePitch{
    SettingFamily::Formed::Section, "Pitch", {}, Int, 0, {}, {{R::AudioBookExport, 150}}};

// ---- [TOC Font]
inline const SettingKey kFontName{"TOC Font", "FontName", Text, 0, "Arial"};
inline const SettingKey kFontSize{"TOC Font", "FontSize", Int, 14};
inline const SettingKey kFontBold{"TOC Font", "Bold", Flag, 0};
inline const SettingKey kFontItalic{"TOC Font", "Italic", Flag, 0};
inline const SettingKey kFontUnderline{"TOC Font", "Underline", Flag, 0};

// ---- [Sort]
inline const SettingKey kSortAscend{"Sort", "Ascend", Flag, 1};

// ---- [Bookmarks]
inline const SettingKey kBookmarkFile{"Bookmarks", "File", Path};
inline const SettingKey kBookmarkLoad{"Bookmarks", "Load", Flag, 1};
inline const SettingKey kBookmarkMaxCount{"Bookmarks", "MaxCount", Int, 60};
inline const SettingKey kDocumentListFile{"Bookmarks", "Documents", Path, 0, "Documents.dat"};

// ---- [Path]
inline const SettingKey kSearchFolderMaxCount{"Path", "MaxCount", Int, 8};
inline const SettingFamily kSearchFolder{SettingFamily::Formed::Key, "Path", {}, Path};
inline const SettingKey kArchiveFolder{"Path", "Archive", Path};
inline const SettingKey kDocumentsFolder{"Path", "Documents", Path};
inline const SettingKey kEditVal{"Path", "EditVal", Text};

// ---- [Archive], [Article], [Spelling]
inline const SettingKey kArchiveUseDefaultName{"Archive", "UseDefaultName", Flag, 1};
inline const SettingKey kSpeakHeader{"Article", "SpeakHeader", Flag, 1};
inline const SettingKey kSwitchInterrupts{
    "Article", "SwitchInterrupts", Flag, 0, {}, {{R::SettingsDialog, 1}}};
inline const SettingKey kPauseBetweenWords{"Spelling", "PauseBetweenWords", Int, 500};
inline const SettingKey kSpeakWords{"Spelling", "SpeakWords", Flag, 1};
// 0 stands for the default rate as well.
inline const SettingKey kSpellRate{"Spelling", "SpellRate", Int, 90};

// ---- [Margins] of the two kinds of reading views
inline constexpr std::string_view kArticleMargins = "Article";
inline constexpr std::string_view kDocumentMargins = "Document";
inline const SettingFamily kMarginLeft{SettingFamily::Formed::Key, "Margins", ".Left", Int, 0};
inline const SettingFamily kMarginRight{SettingFamily::Formed::Key, "Margins", ".Right", Int, 0};
inline const SettingKey kMarginLeftMax{"Margins", "LeftMax", Int, 4320};
inline const SettingKey kMarginRightMax{"Margins", "RightMax", Int, 4320};

// ---- [TreeView]
inline const SettingKey kSpeakLevel{"TreeView", "SpeakLevel", Flag, 1};
inline const SettingKey kLevelPosition{"TreeView", "LevelPosition", Int, 0};
inline const SettingKey kSpeakChecked{"TreeView", "SpeakChecked", Flag, 1};
inline const SettingKey kCheckedPosition{"TreeView", "CheckedPosition", Int, 0};
inline const SettingKey kSpeakNotChecked{"TreeView", "SpeakNotChecked", Flag, 0};
inline const SettingKey kNotCheckedPosition{"TreeView", "NotCheckedPosition", Int, 0};

// ---- [RVMSAA], [Dizav], [Title]
inline const SettingKey kAllProcesses{"RVMSAA", "AllProcesses", Int, 1};
// The helper's echo of typed characters and arrow moves in edit fields.
inline const SettingKey kEditEcho{"RVMSAA", "EditEcho", Flag, 1};
// Who speaks the controls when the desktop's screen reader runs: "auto" (it does while it
// runs), "own" (the program's helper always), "desktop" (the desktop's reader always).
inline const SettingKey kScreenReader{"RVMSAA", "ScreenReader", Text, 0, "auto"};
inline const SettingKey kDizavDestinationFolder{"Dizav", "DestinationFolder", Path};
// One key per saved workbook: its file name, holding its title.
inline const SettingFamily kWorkbookTitle{SettingFamily::Formed::Key, "Title", {}, Text};

// ---- [AudioBook] (INI names match without regard to case, so "Audiobook" is the same section)
inline const SettingKey kUsePostProcessCommand{"AudioBook", "UsePostProcessCommand", Flag, 0};
inline const SettingKey kPostProcessCommand{"AudioBook", "PostProcessCommand", Text};
inline const SettingKey kPostProcessParameters{"AudioBook", "PostProcessParameters", Text};
inline const SettingKey kFileBreakTag{"Audiobook", "FileBreakTag", Text, 0, "<filebreak/>"};
// Worker processes rendering an audio book at once; 0 = one per processor core.
inline const SettingKey kAudioBookJobs{"AudioBook", "Jobs", Int, 0};
// "wav" or "opus" (Ogg Opus); anything else is taken as "wav".
inline const SettingKey kAudioBookFormat{"AudioBook", "Format", Text, 0, "wav"};

// ---- [Kirjat] (books)
// The tempo of a book's recorded narration, in percent of the recording's own: 50 to 300 in
// steps of 10, apart from the speech engine's speed.
inline const SettingKey kNarrationTempo{"Kirjat", "Tempo", Int, 100};
// 1: a book's recorded narration is played where the book has one; 0: always speech.
inline const SettingKey kNarration{"Kirjat", "Narration", Flag, 1};

// ---- [Nettilataus]
inline const SettingKey kServer{"Nettilataus", "Server", Text, 0, kDefaultServerHost};
inline const SettingKey kUserName{"Nettilataus", "UserName", Text};
// Stored in its scrambled form; never logged.
inline const SettingKey kPassWord{"Nettilataus", "PassWord", Text};
inline const SettingKey kPassWordKey{"Nettilataus", "PassWordKey", Text, 0, kDefaultPassWordKey};
inline const SettingKey kSoundFile{"Nettilataus", "Soundfile", Path};
inline const SettingKey kBadSoundFile{"Nettilataus", "Soundfilebad", Path};
inline const SettingKey kSoundNotify{"Nettilataus", "Soundnotify", Flag, 1};
inline const SettingKey kRememberLast{"Nettilataus", "Rememberlast", Flag, 1};
inline const SettingKey kRememberLastSelected{"Nettilataus", "RememberlastSelected", Flag, 1};
inline const SettingKey kSetTime{"Nettilataus", "SetTime", Flag, 0};
inline const SettingKey kAutoLogin{"Nettilataus", "AutoLogin", Flag, 0, {}, {{R::Fetching, 1}}};
inline const SettingKey kNoReplace{"Nettilataus", "NoReplace", Flag, 0};
// A CA certificate file trusted besides the system's own (a server with its own CA); empty: none.
inline const SettingKey kCAFile{"Nettilataus", "CAFile", Path};
// Milliseconds the transports wait for a connection or a stalled answer.
inline const SettingKey kNetTimeOut{"Nettilataus", "TimeOut", Int, 10000};

// ---- [Update]
inline const SettingKey kDeleteUpdateExe{"Update", "DeleteUpdateExe", Path};

}  // namespace setting
}  // namespace rv
