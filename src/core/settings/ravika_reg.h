// Typed access to every setting of the program: one getter and one setter per key, each a thin
// call to the settings handler with a fixed section and key. Nothing is cached, so any number
// of CRavikaReg objects may exist and all of them see the same file. Getters whose default
// differs between readers take the default from the caller.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/setting_handler.h"

namespace rv {

// Host names of the publisher's download server: the one new installations use and the one
// an older default file named, which the start-up fix-up replaces.
inline constexpr const char* kDefaultServerHost = "lataus.ravika.fi";
inline constexpr const char* kPreviousDefaultServerHost = "www.ravika.fi";

inline constexpr const char* kDefaultRtfHeaderToFind = "abcdefghijklmnoprrstuvwxyzöäå";
inline constexpr const char* kDefaultFileBreakTag = "<filebreak/>";

// Synthesizer types as stored in SynthType and SapiSynth.
enum SynthTypeIndex { kSynthMikropuhe = 0, kSynthSapi4 = 1, kSynthSapi5 = 2, kSynthNone = 3 };

// The page margins of one kind of view ("Article" or "Document") in section "Margins".
class CMarginRecord {
 public:
  CMarginRecord(ISettingHandler* handler, std::string_view viewKind);

  int GetLeft(int def) const;
  int GetRight(int def) const;
  bool SetLeft(int value) const;
  bool SetRight(int value) const;
  int GetLeftMax(int def) const;
  int GetRightMax(int def) const;

  const std::string& section() const { return section_; }
  const std::string& leftKey() const { return leftKey_; }
  const std::string& rightKey() const { return rightKey_; }

 private:
  ISettingHandler* handler() const;
  ISettingHandler* handler_;
  std::string section_;
  std::string leftKey_;
  std::string rightKey_;
};

// What the font dialog starts from and what it hands back.
struct TocFontChoice {
  std::string faceName;
  int pointSize = 14;
  int weight = 400;  // 700 bold
  bool italic = false;
  bool underline = false;
};

class CRavikaReg {
 public:
  // A null handler means the process-wide Settings() at the time of each call.
  explicit CRavikaReg(ISettingHandler* handler = nullptr);

  // Keys named by the caller.
  int GetInt(std::string_view section, std::string_view key, int def) const;
  std::string GetString(std::string_view section, std::string_view key,
                        std::string_view def = {}) const;
  bool WriteString(std::string_view section, std::string_view key, std::string_view value) const;
  bool WriteInt(std::string_view section, std::string_view key, int value) const;
  bool DeleteKey(std::string_view section, std::string_view key) const;

  // ---- Settings
  std::string GetLangFile() const;
  bool SetLangFile(std::string_view path) const;
  // The stored value as written, and the mapping file it names (program folder + value; empty
  // when the value is empty, meaning the built-in mapping).
  std::string GetCharacterSetValue() const;
  std::string GetCharacterSet() const;
  bool SetCharacterSet(std::string_view value) const;
  bool GetMaximizeMotherWnd(bool def) const;
  bool SetMaximizeMotherWnd(bool on) const;
  bool GetMaximizeChildWnd(bool def) const;
  bool SetMaximizeChildWnd(bool on) const;
  bool GetToolBar() const;
  bool SetToolBar(bool on) const;
  bool GetStatusBar() const;
  bool SetStatusBar(bool on) const;
  bool GetAdvancedTOC(bool def) const;
  bool SetAdvancedTOC(bool on) const;
  bool GetRVNavigation() const;
  bool SetRVNavigation(bool on) const;
  bool GetKeyboardEcho() const;
  bool SetKeyboardEcho(bool on) const;
  bool GetMuteWhenNotActive(bool def = true) const;
  bool SetMuteWhenNotActive(bool on) const;
  int GetTimerPeriod() const;
  bool SetTimerPeriod(int ms) const;
  // [Settings] WordHighlight: the word being spoken is highlighted inside the sentence.
  bool GetWordHighlight() const;
  bool SetWordHighlight(bool on) const;
  int GetRecentFileCount() const;
  bool SetRecentFileCount(int count) const;
  int GetArticleMaxCount() const;
  bool SetArticleMaxCount(int count) const;
  int GetPublicationMaxCount() const;
  bool SetPublicationMaxCount(int count) const;
  bool GetSearchFromPublication() const;
  bool SetSearchFromPublication(bool on) const;
  std::string GetRtfHeaderToFind() const;
  bool SetRtfHeaderToFind(std::string_view letters) const;
  std::string GetLatestUpdate() const;
  bool SetLatestUpdate(std::string_view value) const;
  std::string GetLastInfoMd5() const;
  bool SetLastInfoMd5(std::string_view value) const;

  // ---- Synthesizer
  // Index of the stored name (exact comparison); 0 when it names no type.
  int GetSynthType(int defIndex) const;
  bool SetSynthType(int index) const;
  // Index of the stored name; the default index when it names no type.
  int GetSapiSynth(int defIndex) const;
  bool SetSapiSynth(int index) const;
  // Writes SynthType and Name, and for any engine but Mikropuhe also SapiSynth and SapiSynthName.
  bool SetSynthesizer(int index, std::string_view voiceName) const;
  std::string GetSynthName() const;
  bool SetSynthName(std::string_view name) const;
  std::string GetSapiSynthName() const;
  bool SetSapiSynthName(std::string_view name) const;
  bool GetAutoLoad(bool def) const;
  bool SetAutoLoad(bool on) const;
  bool GetMSAA() const;
  bool SetMSAA(bool on) const;
  // Speed and Pitch live in the section named by the current voice (Synthesizer/Name).
  int GetSpeed(int def) const;
  bool SetSpeed(int value) const;
  int GetPitch(int def) const;
  bool SetPitch(int value) const;
  // The type table: 0 "MPNT", 1 "SAPI4", 2 "SAPI5", 3 "" (no engine).
  static const std::map<int, std::string>& SynthTypeNames();

  // ---- TOC Font and the font dialog
  std::string GetFontName() const;
  bool SetFontName(std::string_view name) const;
  int GetFontSize() const;
  bool SetFontSize(int points) const;
  bool GetFontBold() const;
  bool SetFontBold(bool on) const;
  bool GetFontItalic() const;
  bool SetFontItalic(bool on) const;
  bool GetFontUnderline() const;
  bool SetFontUnderline(bool on) const;
  // The font dialog's starting values: the size limited to 8..64 points.
  TocFontChoice GetFontDialogStart() const;
  // Stores the dialog's result; Bold is 1 exactly when the weight is 700.
  bool StoreFontDialogResult(const TocFontChoice& choice) const;

  // ---- Sort
  bool GetSortAscend() const;
  bool SetSortAscend(bool on) const;

  // ---- Bookmarks
  std::string GetBookmarkFileValue() const;
  // Resolved: a relative value is taken inside the per-user folder.
  std::string GetBookmarkFile() const;
  // An empty value removes the key.
  bool SetBookmarkFile(std::string_view value) const;
  bool GetBookmarkLoad() const;
  bool SetBookmarkLoad(bool on) const;
  int GetBookmarkMaxCount() const;
  bool SetBookmarkMaxCount(int count) const;
  // Resolved: fewer than four characters means "Documents.dat"; relative is per-user.
  std::string GetDocumentListFile() const;
  bool SetDocumentListFile(std::string_view value) const;

  // ---- Path
  int GetSearchFolderMaxCount() const;
  bool SetSearchFolderMaxCount(int count) const;
  // The stored search folders, empty ones skipped, exact duplicates collapsed, in string
  // order. True when the list is not empty.
  bool ReadSearchFolders(std::vector<std::string>& list) const;
  // Writes MaxCount back, the list to "01", "02", ... and empty values to the rest.
  bool WriteSearchFolders(const std::vector<std::string>& list) const;
  // Resolved: a relative value (also an empty one) is taken under ~/Ravika/, and a '/' is
  // appended.
  std::string GetArchiveFolder() const;
  bool SetArchiveFolder(std::string_view value) const;
  std::string GetDocumentsFolder() const;
  bool SetDocumentsFolder(std::string_view value) const;
  std::string GetEditVal() const;
  bool SetEditVal(std::string_view program) const;

  // ---- Archive, Article, Spelling
  bool GetArchiveUseDefaultName() const;
  bool SetArchiveUseDefaultName(bool on) const;
  bool GetSpeakHeader(bool def = true) const;
  bool SetSpeakHeader(bool on) const;
  bool GetSwitchInterrupts(bool def) const;
  bool SetSwitchInterrupts(bool on) const;
  int GetPauseBetweenWords() const;
  bool SetPauseBetweenWords(int ms) const;
  bool GetSpeakWords() const;
  bool SetSpeakWords(bool on) const;
  // 0 or absent reads as 90.
  int GetSpellRate() const;
  bool SetSpellRate(int rate) const;

  // ---- Margins
  const CMarginRecord& ArticleMargins() const { return articleMargins_; }
  const CMarginRecord& DocumentMargins() const { return documentMargins_; }

  // ---- TreeView
  bool GetSpeakLevel() const;
  bool SetSpeakLevel(bool on) const;
  int GetLevelPosition() const;
  bool SetLevelPosition(int pos) const;
  bool GetSpeakChecked() const;
  bool SetSpeakChecked(bool on) const;
  int GetCheckedPosition() const;
  bool SetCheckedPosition(int pos) const;
  bool GetSpeakNotChecked() const;
  bool SetSpeakNotChecked(bool on) const;
  int GetNotCheckedPosition() const;
  bool SetNotCheckedPosition(int pos) const;

  // ---- RVMSAA, Dizav, Title
  int GetAllProcesses() const;
  bool SetAllProcesses(int value) const;
  std::string GetDizavDestinationFolder() const;
  bool SetDizavDestinationFolder(std::string_view folder) const;
  std::string GetWorkbookTitle(std::string_view fileName) const;
  bool SetWorkbookTitle(std::string_view fileName, std::string_view title) const;

  // ---- AudioBook
  bool GetUsePostProcessCommand() const;
  bool SetUsePostProcessCommand(bool on) const;
  std::string GetPostProcessCommand() const;
  bool SetPostProcessCommand(std::string_view command) const;
  std::string GetPostProcessParameters() const;
  bool SetPostProcessParameters(std::string_view parameters) const;
  std::string GetFileBreakTag() const;
  bool SetFileBreakTag(std::string_view tag) const;

  // ---- Nettilataus
  std::string GetServer() const;
  bool SetServer(std::string_view host) const;
  std::string GetUserName() const;
  bool SetUserName(std::string_view name) const;
  // The password in its stored form; never logged.
  std::string GetPassWord() const;
  bool SetPassWord(std::string_view stored) const;
  // Resolved: a relative value is taken inside the program folder.
  std::string GetSoundFile() const;
  bool SetSoundFile(std::string_view value) const;
  std::string GetBadSoundFile() const;
  bool SetBadSoundFile(std::string_view value) const;
  bool GetSoundNotify() const;
  bool SetSoundNotify(bool on) const;
  bool GetRememberLast() const;
  bool SetRememberLast(bool on) const;
  bool GetRememberLastSelected() const;
  bool SetRememberLastSelected(bool on) const;
  bool GetSetTime() const;
  bool SetSetTime(bool on) const;
  bool GetAutoLogin(bool def) const;
  bool SetAutoLogin(bool on) const;
  bool GetNoReplace() const;
  bool SetNoReplace(bool on) const;

  // ---- Update
  std::string GetDeleteUpdateExe() const;
  // An empty value removes the key.
  bool SetDeleteUpdateExe(std::string_view path) const;

  // ---- Folders
  std::string GetProgramFolder() const;
  std::string GetUserFolder() const;
  // Program folder + "help/".
  std::string GetHelpFolder() const;

  // The restore-defaults command: the font, sorting, engine start, timer, voice and window
  // settings go back to their shipped values; nothing else is touched.
  bool RestoreDefaults() const;

 private:
  ISettingHandler* handler() const;
  bool GetFlag(std::string_view section, std::string_view key, bool def) const;
  bool SetFlag(std::string_view section, std::string_view key, bool on) const;

  ISettingHandler* handler_;
  CMarginRecord articleMargins_;
  CMarginRecord documentMargins_;
};

// A stored path with "~" or "~/..." taken as the home folder, so that shipped defaults can name
// folders under the user's home.
std::string ExpandHomeFolder(std::string_view path);

// The first usable search folder: the first non-empty one that exists, or else "01", created
// with its parents. False when "01" is empty or cannot be created.
bool GetFirstSearchFolder(const CRavikaReg& reg, std::string& folder);
// The first search folder holding `fileName` (folder + name), or empty.
std::string FindInSearchFolders(const CRavikaReg& reg, std::string_view fileName);

}  // namespace rv
