// Every command id of the program, named once. Menus, tool bars and key tables of the language
// module carry these numbers; the command tables of the windows and every place that sends or
// tests a command use the names. Some ids mean a window's own variant of a shared command
// (3054 rebuilds the library inside the library window, goes to it from anywhere else).
#pragma once

namespace rv {

// ---- the application (the file, speech, favourites, settings and help menus)
inline constexpr int kCmdFileNew = 57600;
inline constexpr int kCmdFileOpen = 57601;
inline constexpr int kCmdFileSave = 57603;
inline constexpr int kCmdFileSaveAs = 57604;
inline constexpr int kCmdFilePrint = 57607;
inline constexpr int kCmdFilePrintDirect = 57608;
inline constexpr int kFirstRecentFileId = 57616;
inline constexpr int kLastRecentFileId = 57631;
inline constexpr int kCmdAppAbout = 57664;
inline constexpr int kCmdAppExit = 57665;
inline constexpr int kCmdLibrary = 3054;
inline constexpr int kCmdSearchFolders = 3038;
inline constexpr int kCmdArchiveFolder = 3015;
inline constexpr int kCmdDocumentsFolder = 3080;
inline constexpr int kCmdWorkbookFolder = 3074;
inline constexpr int kCmdProgramSettings = 3064;
inline constexpr int kCmdSpeechSettings = 3063;
inline constexpr int kCmdRestoreDefaults = 3061;
inline constexpr int kCmdSpeakMikropuhe = 3049;
inline constexpr int kCmdSpeakSapi = 3050;
inline constexpr int kCmdSpeakSapi5 = 3014;
inline constexpr int kCmdNoSpeech = 3045;
inline constexpr int kCmdChooseVoice = 3056;
inline constexpr int kCmdSpeechFaster = 3041;
inline constexpr int kCmdSpeechSlower = 3043;
inline constexpr int kCmdSpeakTime = 3016;
inline constexpr int kCmdDeleteBookmarks = 3070;
inline constexpr int kFirstFavouriteId = 1125;
inline constexpr int kLastFavouriteId = 1184;
inline constexpr int kCmdUserGuide = 3124;
inline constexpr int kCmdOpenUserFolder = 3125;
inline constexpr int kCmdUpdateCheck = 3051;
inline constexpr int kCmdShowBulletin = 3055;
// The "saved favourites" heading of the favourites menu; does nothing.
inline constexpr int kCmdFavouritesHeading = 3006;

// ---- the main frame
inline constexpr int kCmdViewToolBar = 59392;
inline constexpr int kCmdViewStatusBar = 59393;

// ---- shared by the views
inline constexpr int kCmdEditCopy = 57634;
inline constexpr int kCmdEditCut = 57635;
inline constexpr int kCmdEditFind = 57636;
inline constexpr int kCmdEditPaste = 57637;
inline constexpr int kCmdEditReplace = 57641;
inline constexpr int kCmdEditSelectAll = 57642;
inline constexpr int kCmdEditUndo = 57643;
inline constexpr int kCmdFindNext = 3035;
inline constexpr int kCmdAddBookmark = 3069;
inline constexpr int kCmdInformation = 3029;
inline constexpr int kCmdArchive = 3046;
inline constexpr int kCmdRefresh = 3032;
inline constexpr int kCmdChooseFont = 3036;
inline constexpr int kCmdLargerFont = 3033;
inline constexpr int kCmdSmallerFont = 3034;
inline constexpr int kCmdContextHelp = 3072;
inline constexpr int kCmdContinuousReading = 3073;
inline constexpr int kCmdWhereAmI = 3059;
inline constexpr int kCmdSpell = 3060;
inline constexpr int kCmdSaveLastPosition = 3081;
inline constexpr int kCmdGoToLastPosition = 3082;
inline constexpr int kCmdRemoveLastPosition = 3007;
// A book's page by its number (the table of contents and the article window of a book).
inline constexpr int kCmdGoToPage = 3086;
inline constexpr int kCmdSaveAudioFile = 3027;
inline constexpr int kCmdMargins = 3017;

// ---- the library window
inline constexpr int kCmdOpenPublication = 3023;
inline constexpr int kCmdOpenFromStart = 3021;
inline constexpr int kCmdMarkForDeletion = 3001;
inline constexpr int kCmdDeleteMarked = 3002;
inline constexpr int kCmdDeletePublication = 3057;
inline constexpr int kCmdExportText = 3085;
inline constexpr int kCmdEditDataFile = 3071;
inline constexpr int kCmdFetchPublications = 3003;
inline constexpr int kCmdSortChildren = 3020;
inline constexpr int kCmdAdvancedToc = 3065;
inline constexpr int kCmdMaximizeWindow = 3047;

// ---- the table of contents and the tree views
inline constexpr int kCmdOpenItem = 3024;
inline constexpr int kCmdSpeakItem = 3044;
inline constexpr int kCmdItemInfo = 3079;
inline constexpr int kCmdItemPosition = 3075;
inline constexpr int kCmdSaveAudioBook = 3013;

// ---- the reading views
inline constexpr int kCmdStartReading = 3052;
inline constexpr int kCmdStopReading = 3042;
inline constexpr int kCmdBlockStart = 3008;
inline constexpr int kCmdBlockEnd = 3009;
inline constexpr int kCmdCopyBlock = 3010;
inline constexpr int kCmdCutBlock = 3011;
inline constexpr int kCmdDeleteBlock = 3012;
inline constexpr int kCmdPlainText = 3005;
inline constexpr int kCmdNextHeading = 59650;

// ---- dialogs
// Removes the chosen entry of a dialog's list (key table 354).
inline constexpr int kCmdDeleteListEntry = 3084;

}  // namespace rv
