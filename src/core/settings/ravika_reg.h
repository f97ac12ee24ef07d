// Typed access to the settings: any described key (setting_keys.h) with the default of its
// reader, and named accessors for the keys whose value follows a rule (paths resolved, the
// synthesizer type table, the voice's own section, the font dialog). Nothing is cached, so any
// number of CRavikaReg objects may exist and all of them see the same file.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"

namespace rv {

// The download server host an older default file named; the start-up fix-up replaces it with
// kDefaultServerHost.
inline constexpr const char* kPreviousDefaultServerHost = "www.ravika.fi";

// Synthesizer types as stored in SynthType and SapiSynth.
enum SynthTypeIndex { kSynthMikropuhe = 0, kSynthSapi4 = 1, kSynthSapi5 = 2, kSynthNone = 3 };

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

  // Any described key, with the default of `reader`.
  int GetInt(const SettingKey& key, SettingReader reader = SettingReader::General) const;
  bool GetFlag(const SettingKey& key, SettingReader reader = SettingReader::General) const;
  std::string GetText(const SettingKey& key, SettingReader reader = SettingReader::General) const;
  bool SetInt(const SettingKey& key, int value) const;
  bool SetFlag(const SettingKey& key, bool on) const;
  bool SetText(const SettingKey& key, std::string_view value) const;
  bool Remove(const SettingKey& key) const;

  // ---- Settings
  std::string GetLangFile() const;
  bool GetMaximizeMotherWnd(SettingReader reader) const;
  bool GetMaximizeChildWnd(SettingReader reader) const;
  bool GetAdvancedTOC(SettingReader reader) const;
  bool SetAdvancedTOC(bool on) const;
  bool GetRVNavigation() const;
  bool GetMuteWhenNotActive() const;
  int GetTimerPeriod() const;
  int GetRecentFileCount() const;
  int GetArticleMaxCount() const;
  int GetPublicationMaxCount() const;
  bool GetSearchFromPublication() const;
  bool SetSearchFromPublication(bool on) const;

  // ---- Synthesizer
  // Index of the stored name (exact comparison); 0 when it names no type.
  int GetSynthType(SettingReader reader) const;
  bool SetSynthType(int index) const;
  // Index of the stored name; the default's index (SAPI4) when it names no type.
  int GetSapiSynth() const;
  bool SetSapiSynth(int index) const;
  // Writes SynthType and Name, and for any engine but Mikropuhe also SapiSynth and SapiSynthName.
  bool SetSynthesizer(int index, std::string_view voiceName) const;
  std::string GetSynthName() const;
  std::string GetSapiSynthName() const;
  bool GetAutoLoad(SettingReader reader) const;
  bool SetAutoLoad(bool on) const;
  bool GetMSAA() const;
  // Speed and Pitch live in the section named by the current voice (Synthesizer/Name); a voice
  // without a name has no section, its values stay unread and unwritten.
  int GetSpeed() const;
  bool SetSpeed(int value) const;
  // `def` is the engine's own pitch, which only the engine knows.
  int GetPitch(int def) const;
  bool SetPitch(int value) const;
  // The type table: 0 "MPNT", 1 "SAPI4", 2 "SAPI5", 3 "" (no engine).
  static const std::map<int, std::string>& SynthTypeNames();

  // ---- TOC Font and the font dialog
  int GetFontSize() const;
  bool SetFontSize(int points) const;
  // The font dialog's starting values: the size limited to 8..64 points.
  TocFontChoice GetFontDialogStart() const;
  // Stores the dialog's result; Bold is 1 exactly when the weight is 700.
  bool StoreFontDialogResult(const TocFontChoice& choice) const;

  // ---- Sort
  bool GetSortAscend() const;
  bool SetSortAscend(bool on) const;

  // ---- Bookmarks
  // Resolved: a relative value is taken inside the per-user folder.
  std::string GetBookmarkFile() const;
  int GetBookmarkMaxCount() const;

  // ---- Path
  int GetSearchFolderMaxCount() const;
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

  // ---- Archive, Article, Spelling
  bool GetArchiveUseDefaultName() const;
  bool SetArchiveUseDefaultName(bool on) const;
  bool GetSpeakHeader() const;
  // 0 or absent reads as 90.
  int GetSpellRate() const;

  // ---- TreeView
  bool GetSpeakLevel() const;
  int GetLevelPosition() const;

  // ---- Dizav, Title
  std::string GetDizavDestinationFolder() const;
  bool SetDizavDestinationFolder(std::string_view folder) const;
  bool SetWorkbookTitle(std::string_view fileName, std::string_view title) const;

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

  ISettingHandler* handler_;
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
