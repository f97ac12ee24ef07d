/*
 * CRavikaReg turns described keys into typed reads and writes. Each call resolves a handler: the
 * one given, or else the process-wide Settings(), or else a handler that returns defaults and
 * refuses every write. It then passes the key to the setting_access functions. The named accessors
 * add rules on top: a leading "~" in a stored path is expanded and relative paths are joined to a
 * folder, synthesizer types are stored as names and mapped through one static table, and speed and
 * pitch use a key named after the current voice. Writes that touch several keys attempt every step
 * even after one fails and return false if any failed; nothing is kept between calls.
 */
#include "core/settings/ravika_reg.h"

#include <algorithm>
#include <set>

#include "core/base/paths.h"
#include "core/settings/setting_access.h"

namespace rv {
namespace {

using namespace setting;

// A handler that answers nothing, used only while no settings handler has been installed.
class NullHandler : public ISettingHandler {
 public:
  int GetInt(std::string_view, std::string_view, int def) override { return def; }
  std::string GetString(std::string_view, std::string_view, std::string_view def) override {
    return std::string(def);
  }
  bool WriteInt(std::string_view, std::string_view, int) override { return false; }
  bool WriteString(std::string_view, std::string_view, const std::string*) override {
    return false;
  }
  std::string GetProgramFolder() override { return {}; }
  std::string GetUserFolder() override { return {}; }
  std::string GetSettingsFile() override { return {}; }
};

// Resolution runs on every call, so a handler installed after a CRavikaReg was built is still
// picked up. The NullHandler is a function-local static, so the pointer returned for it stays
// valid for the whole process.
ISettingHandler* Resolve(ISettingHandler* handler) {
  static NullHandler none;
  if (handler) return handler;
  ISettingHandler* s = Settings();
  return s ? s : &none;
}

}  // namespace

// Only a bare "~" or a "~/" prefix is expanded; "~user/x" or "a/~" come back unchanged. For
// "~/docs", substr(1) keeps the slash, giving HomeFolder() + "/docs".
std::string ExpandHomeFolder(std::string_view path) {
  if (path == "~") return HomeFolder();
  if (path.size() >= 2 && path[0] == '~' && path[1] == '/')
    return HomeFolder() + std::string(path.substr(1));
  return std::string(path);
}

// ---- CRavikaReg: described keys

CRavikaReg::CRavikaReg(ISettingHandler* handler) : handler_(handler) {}

// Every accessor goes through here, so the handler is looked up again on each read and write.
ISettingHandler* CRavikaReg::handler() const { return Resolve(handler_); }

// The reader selects which of the key's defaults applies when the key is absent.
int CRavikaReg::GetInt(const SettingKey& key, SettingReader reader) const {
  return GetSetting(handler(), key, reader);
}
bool CRavikaReg::GetFlag(const SettingKey& key, SettingReader reader) const {
  return GetSettingFlag(handler(), key, reader);
}
std::string CRavikaReg::GetText(const SettingKey& key, SettingReader reader) const {
  return GetSettingText(handler(), key, reader);
}
bool CRavikaReg::SetInt(const SettingKey& key, int value) const {
  return PutSetting(handler(), key, value);
}
bool CRavikaReg::SetFlag(const SettingKey& key, bool on) const {
  return PutSettingFlag(handler(), key, on);
}
bool CRavikaReg::SetText(const SettingKey& key, std::string_view value) const {
  return PutSettingText(handler(), key, value);
}
bool CRavikaReg::Remove(const SettingKey& key) const { return RemoveSetting(handler(), key); }

// ---- Settings

std::string CRavikaReg::GetLangFile() const { return GetText(kLangFile); }
bool CRavikaReg::GetMaximizeMotherWnd(SettingReader reader) const {
  return GetFlag(kMaximizeMotherWnd, reader);
}
bool CRavikaReg::GetMaximizeChildWnd(SettingReader reader) const {
  return GetFlag(kMaximizeChildWnd, reader);
}
bool CRavikaReg::GetAdvancedTOC(SettingReader reader) const { return GetFlag(kAdvancedTOC, reader); }
bool CRavikaReg::SetAdvancedTOC(bool on) const { return SetFlag(kAdvancedTOC, on); }
bool CRavikaReg::GetRVNavigation() const { return GetFlag(kRVNavigation); }
bool CRavikaReg::GetMuteWhenNotActive() const { return GetFlag(kMuteWhenNotActive); }
int CRavikaReg::GetTimerPeriod() const { return GetInt(kTimerPeriod); }
int CRavikaReg::GetRecentFileCount() const { return GetInt(kRecentFileCount); }
int CRavikaReg::GetArticleMaxCount() const { return GetInt(kArticleMaxCount); }
int CRavikaReg::GetPublicationMaxCount() const { return GetInt(kPublicationMaxCount); }
bool CRavikaReg::GetSearchFromPublication() const { return GetFlag(kSearchFromPublication); }
bool CRavikaReg::SetSearchFromPublication(bool on) const {
  return SetFlag(kSearchFromPublication, on);
}
// An empty value stays empty. A relative one is joined by plain concatenation, which relies on
// GetUserFolder() ending in '/', as CRavikaSettingHandler's folder does.
std::string CRavikaReg::GetSpeechLog() const {
  const std::string v = ExpandHomeFolder(GetText(kSpeechLog));
  if (v.empty()) return v;
  return IsRelativePath(v) ? GetUserFolder() + v : v;
}

// ---- Synthesizer

const std::map<int, std::string>& CRavikaReg::SynthTypeNames() {
  // Built once on first call. Because kSynthNone maps to "", a stored empty value reads back as
  // index 3, not as the not-found fallback.
  static const std::map<int, std::string> names = {{kSynthMikropuhe, std::string(kSynthTypeMikropuhe)},
                                                   {kSynthSapi4, std::string(kSynthTypeSapi4)},
                                                   {kSynthSapi5, "SAPI5"},
                                                   {kSynthNone, ""}};
  return names;
}

namespace {
// An unknown index gives "", the same name as kSynthNone, so SetSynthType(99) stores "" and reads
// back as kSynthNone.
std::string SynthTypeName(int index) {
  const auto& names = CRavikaReg::SynthTypeNames();
  const auto it = names.find(index);
  return it == names.end() ? std::string() : it->second;
}

// Walks the map in ascending index order, and the first exact, case-sensitive match wins; "sapi5"
// in lower case yields notFound.
int IndexOfSynthType(const std::string& name, int notFound) {
  for (const auto& [index, n] : CRavikaReg::SynthTypeNames())
    if (n == name) return index;
  return notFound;
}
}  // namespace

int CRavikaReg::GetSynthType(SettingReader reader) const {
  // An absent key yields the reader's default text; a stored name that matches no entry gives
  // kSynthMikropuhe.
  return IndexOfSynthType(GetText(kSynthType, reader), kSynthMikropuhe);
}
bool CRavikaReg::SetSynthType(int index) const { return SetText(kSynthType, SynthTypeName(index)); }
int CRavikaReg::GetSapiSynth() const {
  // The fallback is the index of the key's own default text, or 0 when that default names no type
  // either.
  return IndexOfSynthType(GetText(kSapiSynth), IndexOfSynthType(std::string(kSapiSynth.text), 0));
}
bool CRavikaReg::SetSapiSynth(int index) const { return SetText(kSapiSynth, SynthTypeName(index)); }
bool CRavikaReg::SetSynthesizer(int index, std::string_view voiceName) const {
  // Each call sits before "&& ok" so it always runs. For Mikropuhe, SapiSynth and SapiSynthName
  // keep their previous values.
  bool ok = SetSynthType(index);
  ok = SetText(kSynthName, voiceName) && ok;
  if (index != kSynthMikropuhe) {
    ok = SetSapiSynth(index) && ok;
    ok = SetText(kSapiSynthName, voiceName) && ok;
  }
  return ok;
}
std::string CRavikaReg::GetSynthName() const { return GetText(kSynthName); }
std::string CRavikaReg::GetSapiSynthName() const { return GetText(kSapiSynthName); }
bool CRavikaReg::GetAutoLoad(SettingReader reader) const { return GetFlag(kAutoLoad, reader); }
bool CRavikaReg::SetAutoLoad(bool on) const { return SetFlag(kAutoLoad, on); }
bool CRavikaReg::GetMSAA() const { return GetFlag(kMSAA); }
int CRavikaReg::GetSpeed() const {
  const std::string voice = GetSynthName();
  // The speed key is named after the voice. With no voice name nothing is read and the key's
  // built-in number is returned.
  return voice.empty() ? kVoiceSpeed.number : GetInt(kVoiceSpeed.Named(voice));
}
bool CRavikaReg::SetSpeed(int v) const {
  const std::string voice = GetSynthName();
  // Returns false without writing when no voice is named.
  return !voice.empty() && SetInt(kVoiceSpeed.Named(voice), v);
}
int CRavikaReg::GetPitch(int def) const {
  const std::string voice = GetSynthName();
  // GetSettingOr lets the caller's def, rather than the key's default, fill in an absent value.
  return voice.empty() ? def : GetSettingOr(handler(), kVoicePitch.Named(voice), def);
}
bool CRavikaReg::SetPitch(int v) const {
  const std::string voice = GetSynthName();
  return !voice.empty() && SetInt(kVoicePitch.Named(voice), v);
}

// ---- TOC Font

int CRavikaReg::GetFontSize() const { return GetInt(kFontSize); }
bool CRavikaReg::SetFontSize(int pt) const { return SetInt(kFontSize, pt); }

TocFontChoice CRavikaReg::GetFontDialogStart() const {
  TocFontChoice c;
  // The weight is only ever 700 or 400, with no other values.
  c.weight = GetFlag(kFontBold) ? 700 : 400;
  c.italic = GetFlag(kFontItalic);
  c.underline = GetFlag(kFontUnderline);
  c.faceName = GetText(kFontName);
  // For example, a stored 5 becomes 8 and a stored 100 becomes 64.
  c.pointSize = std::clamp(GetFontSize(), 8, 64);
  return c;
}

bool CRavikaReg::StoreFontDialogResult(const TocFontChoice& c) const {
  // The point size is stored as given, without the 8..64 limit.
  bool ok = SetFontSize(c.pointSize);
  ok = SetText(kFontName, c.faceName) && ok;
  ok = SetFlag(kFontItalic, c.italic) && ok;
  ok = SetFlag(kFontUnderline, c.underline) && ok;
  // Only an exact 700 stores Bold as on; a weight of 600 or 800 stores it as off.
  ok = SetFlag(kFontBold, c.weight == 700) && ok;
  return ok;
}

// ---- Sort

bool CRavikaReg::GetSortAscend() const { return GetFlag(kSortAscend); }
bool CRavikaReg::SetSortAscend(bool on) const { return SetFlag(kSortAscend, on); }

// ---- Bookmarks

std::string CRavikaReg::GetBookmarkFile() const {
  // An empty value would name the per-user folder itself; the store's own file name stands in.
  std::string v = ExpandHomeFolder(GetText(kBookmarkFile));
  if (v.empty()) v = "bookmarks.dat";
  // The concatenation relies on the user folder ending in '/'.
  return IsRelativePath(v) ? GetUserFolder() + v : v;
}
int CRavikaReg::GetBookmarkMaxCount() const { return GetInt(kBookmarkMaxCount); }

// ---- Path

int CRavikaReg::GetSearchFolderMaxCount() const { return GetInt(kSearchFolderMaxCount); }

bool CRavikaReg::ReadSearchFolders(std::vector<std::string>& list) const {
  const int max = GetSearchFolderMaxCount();
  // The set removes duplicates and sorts byte-wise. Values are compared after expansion, so "~/a"
  // and the same absolute path collapse into one.
  std::set<std::string> folders;
  for (int i = 1; i <= max; ++i) {
    const std::string v = GetText(kSearchFolder.Numbered(i));
    if (!v.empty()) folders.insert(ExpandHomeFolder(v));
  }
  // The list is replaced, not appended to.
  list.assign(folders.begin(), folders.end());
  return !list.empty();
}

bool CRavikaReg::WriteSearchFolders(const std::vector<std::string>& list) const {
  const int max = GetSearchFolderMaxCount();
  // Writes MaxCount back as it was read, so a default count becomes a stored one.
  bool ok = SetInt(kSearchFolderMaxCount, max);
  int i = 1;
  // Every list entry is written, even past max.
  for (const std::string& folder : list) ok = SetText(kSearchFolder.Numbered(i++), folder) && ok;
  // Leftover slots are emptied, not removed. For example, with max 5 and two folders, 01 and 02
  // get the folders and 03 to 05 get "".
  for (; i <= max; ++i) ok = SetText(kSearchFolder.Numbered(i), "") && ok;
  return ok;
}

std::string CRavikaReg::GetArchiveFolder() const {
  std::string v = ExpandHomeFolder(GetText(kArchiveFolder));
  // For example, "Books" becomes HomeFolder() + "/Ravika/Books", and then gains the trailing slash
  // below.
  if (IsRelativePath(v)) v = HomeFolder() + "/Ravika/" + v;
  return WithTrailingSlash(v);
}
bool CRavikaReg::SetArchiveFolder(std::string_view v) const { return SetText(kArchiveFolder, v); }
std::string CRavikaReg::GetDocumentsFolder() const {
  return ExpandHomeFolder(GetText(kDocumentsFolder));
}
bool CRavikaReg::SetDocumentsFolder(std::string_view v) const {
  return SetText(kDocumentsFolder, v);
}
std::string CRavikaReg::GetEditVal() const { return GetText(kEditVal); }

// ---- Archive, Article, Spelling

bool CRavikaReg::GetArchiveUseDefaultName() const { return GetFlag(kArchiveUseDefaultName); }
bool CRavikaReg::SetArchiveUseDefaultName(bool on) const {
  return SetFlag(kArchiveUseDefaultName, on);
}
bool CRavikaReg::GetSpeakHeader() const { return GetFlag(kSpeakHeader); }
int CRavikaReg::GetSpellRate() const {
  const int rate = GetInt(kSpellRate);
  // A zero, whether stored or taken from the reader's default, is replaced by the key's number;
  // negative values pass through unchanged.
  return rate == 0 ? kSpellRate.number : rate;
}

// ---- TreeView

bool CRavikaReg::GetSpeakLevel() const { return GetFlag(kSpeakLevel); }
int CRavikaReg::GetLevelPosition() const { return GetInt(kLevelPosition); }

// ---- Dizav, Title

std::string CRavikaReg::GetDizavDestinationFolder() const {
  return ExpandHomeFolder(GetText(kDizavDestinationFolder));
}
bool CRavikaReg::SetDizavDestinationFolder(std::string_view f) const {
  return SetText(kDizavDestinationFolder, f);
}
std::string CRavikaReg::GetWorkbookTitle(std::string_view fileName) const {
  return GetText(kWorkbookTitle.Named(fileName));
}
bool CRavikaReg::SetWorkbookTitle(std::string_view fileName, std::string_view title) const {
  return SetText(kWorkbookTitle.Named(fileName), title);
}

// ---- Update

std::string CRavikaReg::GetDeleteUpdateExe() const { return GetText(kDeleteUpdateExe); }
bool CRavikaReg::SetDeleteUpdateExe(std::string_view p) const {
  // An empty path removes the key rather than storing an empty value.
  return p.empty() ? Remove(kDeleteUpdateExe) : SetText(kDeleteUpdateExe, p);
}

// ---- Folders and restore

std::string CRavikaReg::GetProgramFolder() const { return handler()->GetProgramFolder(); }
std::string CRavikaReg::GetUserFolder() const { return handler()->GetUserFolder(); }
// Plain concatenation. With the null handler the program folder is empty, so the result is the
// relative "help/".
std::string CRavikaReg::GetHelpFolder() const { return GetProgramFolder() + "help/"; }

bool CRavikaReg::RestoreDefaults() const {
  bool ok = SetText(kFontName, "ARIAL");
  ok = SetFontSize(14) && ok;
  ok = SetFlag(kFontUnderline, false) && ok;
  ok = SetFlag(kFontItalic, false) && ok;
  ok = SetFlag(kFontBold, false) && ok;
  ok = SetSortAscend(true) && ok;
  ok = SetAutoLoad(true) && ok;
  ok = SetInt(kTimerPeriod, 50) && ok;
  // The shipped engine: a voice that every installation has.
  ok = SetSynthesizer(kSynthSapi5, kShippedVoice) && ok;
  ok = SetSpeed(kShippedVoiceSpeed) && ok;
  ok = SetFlag(kMSAA, true) && ok;
  ok = SetFlag(kMaximizeChildWnd, true) && ok;
  ok = SetFlag(kMaximizeMotherWnd, true) && ok;
  return ok;
}

// ---- Search-folder helpers

bool GetFirstSearchFolder(const CRavikaReg& reg, std::string& folder) {
  // With max 0 or less the scan is skipped and only the fallback runs.
  const int max = reg.GetSearchFolderMaxCount();
  for (int i = 1; i <= max; ++i) {
    const std::string v = ExpandHomeFolder(reg.GetText(kSearchFolder.Numbered(i)));
    if (!v.empty() && FolderExists(v)) {
      folder = v;
      return true;
    }
  }
  // The fallback always uses slot 01, and folder is overwritten on every path, including the
  // failing ones.
  folder = ExpandHomeFolder(reg.GetText(kSearchFolder.Numbered(1)));
  return !folder.empty() && CreateFolders(folder);
}

std::string FindInSearchFolders(const CRavikaReg& reg, std::string_view fileName) {
  const int max = reg.GetSearchFolderMaxCount();
  // Scans slots in numeric order, not the sorted order ReadSearchFolders returns.
  // WithTrailingSlash keeps "a" and "b.txt" from becoming "ab.txt".
  for (int i = 1; i <= max; ++i) {
    const std::string v = ExpandHomeFolder(reg.GetText(kSearchFolder.Numbered(i)));
    if (v.empty()) continue;
    const std::string candidate = WithTrailingSlash(v) + std::string(fileName);
    if (FileExists(candidate)) return candidate;
  }
  return {};
}

}  // namespace rv
