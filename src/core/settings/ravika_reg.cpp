#include "core/settings/ravika_reg.h"

#include <algorithm>
#include <set>

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"

namespace rv {
namespace {

constexpr std::string_view kSettings = "Settings";
constexpr std::string_view kSynthesizer = "Synthesizer";
constexpr std::string_view kTocFont = "TOC Font";
constexpr std::string_view kBookmarks = "Bookmarks";
constexpr std::string_view kPath = "Path";
constexpr std::string_view kArticle = "Article";
constexpr std::string_view kSpelling = "Spelling";
constexpr std::string_view kTreeView = "TreeView";
constexpr std::string_view kAudioBook = "AudioBook";
constexpr std::string_view kNet = "Nettilataus";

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

ISettingHandler* Resolve(ISettingHandler* handler) {
  static NullHandler none;
  if (handler) return handler;
  ISettingHandler* s = Settings();
  return s ? s : &none;
}

size_t CharacterCount(std::string_view utf8) { return Utf8ToUtf16(utf8).size(); }

// The "%02d" key of search-folder slot i.
std::string SlotKey(int i) { return Format("%02d", i); }

}  // namespace

std::string ExpandHomeFolder(std::string_view path) {
  if (path == "~") return HomeFolder();
  if (path.size() >= 2 && path[0] == '~' && path[1] == '/')
    return HomeFolder() + std::string(path.substr(1));
  return std::string(path);
}

// ---- CMarginRecord

CMarginRecord::CMarginRecord(ISettingHandler* handler, std::string_view viewKind)
    : handler_(handler),
      section_("Margins"),
      leftKey_(std::string(viewKind) + ".Left"),
      rightKey_(std::string(viewKind) + ".Right") {}

ISettingHandler* CMarginRecord::handler() const { return Resolve(handler_); }
int CMarginRecord::GetLeft(int def) const { return handler()->GetInt(section_, leftKey_, def); }
int CMarginRecord::GetRight(int def) const { return handler()->GetInt(section_, rightKey_, def); }
bool CMarginRecord::SetLeft(int v) const { return handler()->WriteInt(section_, leftKey_, v); }
bool CMarginRecord::SetRight(int v) const { return handler()->WriteInt(section_, rightKey_, v); }
int CMarginRecord::GetLeftMax(int def) const { return handler()->GetInt(section_, "LeftMax", def); }
int CMarginRecord::GetRightMax(int def) const {
  return handler()->GetInt(section_, "RightMax", def);
}

// ---- CRavikaReg: generic access

CRavikaReg::CRavikaReg(ISettingHandler* handler)
    : handler_(handler),
      articleMargins_(handler, "Article"),
      documentMargins_(handler, "Document") {}

ISettingHandler* CRavikaReg::handler() const { return Resolve(handler_); }

int CRavikaReg::GetInt(std::string_view section, std::string_view key, int def) const {
  return handler()->GetInt(section, key, def);
}

std::string CRavikaReg::GetString(std::string_view section, std::string_view key,
                                  std::string_view def) const {
  return handler()->GetString(section, key, def);
}

bool CRavikaReg::WriteString(std::string_view section, std::string_view key,
                             std::string_view value) const {
  const std::string v(value);
  return handler()->WriteString(section, key, &v);
}

bool CRavikaReg::WriteInt(std::string_view section, std::string_view key, int value) const {
  return handler()->WriteInt(section, key, value);
}

bool CRavikaReg::DeleteKey(std::string_view section, std::string_view key) const {
  return handler()->WriteString(section, key, nullptr);
}

bool CRavikaReg::GetFlag(std::string_view section, std::string_view key, bool def) const {
  return GetInt(section, key, def ? 1 : 0) != 0;
}

bool CRavikaReg::SetFlag(std::string_view section, std::string_view key, bool on) const {
  return WriteInt(section, key, on ? 1 : 0);
}

// ---- Settings

std::string CRavikaReg::GetLangFile() const { return GetString(kSettings, "LangFile"); }
bool CRavikaReg::SetLangFile(std::string_view p) const { return WriteString(kSettings, "LangFile", p); }
std::string CRavikaReg::GetCharacterSetValue() const { return GetString(kSettings, "CharacterSet"); }
std::string CRavikaReg::GetCharacterSet() const {
  const std::string v = GetCharacterSetValue();
  return v.empty() ? v : GetProgramFolder() + v;
}
bool CRavikaReg::SetCharacterSet(std::string_view v) const {
  return WriteString(kSettings, "CharacterSet", v);
}
bool CRavikaReg::GetMaximizeMotherWnd(bool def) const {
  return GetFlag(kSettings, "MaximizeMotherWnd", def);
}
bool CRavikaReg::SetMaximizeMotherWnd(bool on) const {
  return SetFlag(kSettings, "MaximizeMotherWnd", on);
}
bool CRavikaReg::GetMaximizeChildWnd(bool def) const {
  return GetFlag(kSettings, "MaximizeChildWnd", def);
}
bool CRavikaReg::SetMaximizeChildWnd(bool on) const {
  return SetFlag(kSettings, "MaximizeChildWnd", on);
}
bool CRavikaReg::GetToolBar() const { return GetFlag(kSettings, "ToolBar", true); }
bool CRavikaReg::SetToolBar(bool on) const { return SetFlag(kSettings, "ToolBar", on); }
bool CRavikaReg::GetStatusBar() const { return GetFlag(kSettings, "StatusBar", true); }
bool CRavikaReg::SetStatusBar(bool on) const { return SetFlag(kSettings, "StatusBar", on); }
bool CRavikaReg::GetAdvancedTOC(bool def) const { return GetFlag(kSettings, "AdvancedTOC", def); }
bool CRavikaReg::SetAdvancedTOC(bool on) const { return SetFlag(kSettings, "AdvancedTOC", on); }
bool CRavikaReg::GetRVNavigation() const { return GetFlag(kSettings, "RVNavigation", false); }
bool CRavikaReg::SetRVNavigation(bool on) const { return SetFlag(kSettings, "RVNavigation", on); }
bool CRavikaReg::GetKeyboardEcho() const { return GetFlag(kSettings, "KeyboardEcho", true); }
bool CRavikaReg::SetKeyboardEcho(bool on) const { return SetFlag(kSettings, "KeyboardEcho", on); }
bool CRavikaReg::GetMuteWhenNotActive(bool def) const {
  return GetFlag(kSettings, "MuteWhenNotActive", def);
}
bool CRavikaReg::SetMuteWhenNotActive(bool on) const {
  return SetFlag(kSettings, "MuteWhenNotActive", on);
}
int CRavikaReg::GetTimerPeriod() const { return GetInt(kSettings, "TimerPeriod", 10); }
bool CRavikaReg::SetTimerPeriod(int ms) const { return WriteInt(kSettings, "TimerPeriod", ms); }
bool CRavikaReg::GetWordHighlight() const { return GetInt(kSettings, "WordHighlight", 0) != 0; }
bool CRavikaReg::SetWordHighlight(bool on) const { return WriteInt(kSettings, "WordHighlight", on ? 1 : 0); }
int CRavikaReg::GetRecentFileCount() const { return GetInt(kSettings, "RecentFileCount", 10); }
bool CRavikaReg::SetRecentFileCount(int n) const { return WriteInt(kSettings, "RecentFileCount", n); }
int CRavikaReg::GetArticleMaxCount() const { return GetInt(kSettings, "ArticleMaxCount", 8); }
bool CRavikaReg::SetArticleMaxCount(int n) const { return WriteInt(kSettings, "ArticleMaxCount", n); }
int CRavikaReg::GetPublicationMaxCount() const {
  return GetInt(kSettings, "PublicationMaxCount", 8);
}
bool CRavikaReg::SetPublicationMaxCount(int n) const {
  return WriteInt(kSettings, "PublicationMaxCount", n);
}
bool CRavikaReg::GetSearchFromPublication() const {
  return GetFlag(kSettings, "SearchFromPublication", true);
}
bool CRavikaReg::SetSearchFromPublication(bool on) const {
  return SetFlag(kSettings, "SearchFromPublication", on);
}
std::string CRavikaReg::GetRtfHeaderToFind() const {
  return GetString(kSettings, "rtf_header_to_find", kDefaultRtfHeaderToFind);
}
bool CRavikaReg::SetRtfHeaderToFind(std::string_view v) const {
  return WriteString(kSettings, "rtf_header_to_find", v);
}
std::string CRavikaReg::GetLatestUpdate() const { return GetString(kSettings, "LatestUpdate"); }
bool CRavikaReg::SetLatestUpdate(std::string_view v) const {
  return WriteString(kSettings, "LatestUpdate", v);
}
std::string CRavikaReg::GetLastInfoMd5() const { return GetString(kSettings, "LastInfoMd5"); }
bool CRavikaReg::SetLastInfoMd5(std::string_view v) const {
  return WriteString(kSettings, "LastInfoMd5", v);
}

// ---- Synthesizer

const std::map<int, std::string>& CRavikaReg::SynthTypeNames() {
  static const std::map<int, std::string> names = {
      {kSynthMikropuhe, "MPNT"}, {kSynthSapi4, "SAPI4"}, {kSynthSapi5, "SAPI5"}, {kSynthNone, ""}};
  return names;
}

namespace {
std::string SynthTypeName(int index) {
  const auto& names = CRavikaReg::SynthTypeNames();
  const auto it = names.find(index);
  return it == names.end() ? std::string() : it->second;
}

int IndexOfSynthType(const std::string& name, int notFound) {
  for (const auto& [index, n] : CRavikaReg::SynthTypeNames())
    if (n == name) return index;
  return notFound;
}
}  // namespace

int CRavikaReg::GetSynthType(int defIndex) const {
  return IndexOfSynthType(GetString(kSynthesizer, "SynthType", SynthTypeName(defIndex)), 0);
}
bool CRavikaReg::SetSynthType(int index) const {
  return WriteString(kSynthesizer, "SynthType", SynthTypeName(index));
}
int CRavikaReg::GetSapiSynth(int defIndex) const {
  return IndexOfSynthType(GetString(kSynthesizer, "SapiSynth", SynthTypeName(defIndex)), defIndex);
}
bool CRavikaReg::SetSapiSynth(int index) const {
  return WriteString(kSynthesizer, "SapiSynth", SynthTypeName(index));
}
bool CRavikaReg::SetSynthesizer(int index, std::string_view voiceName) const {
  bool ok = SetSynthType(index);
  ok = SetSynthName(voiceName) && ok;
  if (index != kSynthMikropuhe) {
    ok = SetSapiSynth(index) && ok;
    ok = SetSapiSynthName(voiceName) && ok;
  }
  return ok;
}
std::string CRavikaReg::GetSynthName() const { return GetString(kSynthesizer, "Name"); }
bool CRavikaReg::SetSynthName(std::string_view n) const { return WriteString(kSynthesizer, "Name", n); }
std::string CRavikaReg::GetSapiSynthName() const { return GetString(kSynthesizer, "SapiSynthName"); }
bool CRavikaReg::SetSapiSynthName(std::string_view n) const {
  return WriteString(kSynthesizer, "SapiSynthName", n);
}
bool CRavikaReg::GetAutoLoad(bool def) const { return GetFlag(kSynthesizer, "AutoLoad", def); }
bool CRavikaReg::SetAutoLoad(bool on) const { return SetFlag(kSynthesizer, "AutoLoad", on); }
bool CRavikaReg::GetMSAA() const { return GetFlag(kSynthesizer, "MSAA", true); }
bool CRavikaReg::SetMSAA(bool on) const { return SetFlag(kSynthesizer, "MSAA", on); }
// A voice without a name has no section of its own; its values stay unread and unwritten.
int CRavikaReg::GetSpeed(int def) const {
  const std::string voice = GetSynthName();
  return voice.empty() ? def : GetInt(voice, "Speed", def);
}
bool CRavikaReg::SetSpeed(int v) const {
  const std::string voice = GetSynthName();
  return !voice.empty() && WriteInt(voice, "Speed", v);
}
int CRavikaReg::GetPitch(int def) const {
  const std::string voice = GetSynthName();
  return voice.empty() ? def : GetInt(voice, "Pitch", def);
}
bool CRavikaReg::SetPitch(int v) const {
  const std::string voice = GetSynthName();
  return !voice.empty() && WriteInt(voice, "Pitch", v);
}

// ---- TOC Font

std::string CRavikaReg::GetFontName() const { return GetString(kTocFont, "FontName", "Arial"); }
bool CRavikaReg::SetFontName(std::string_view n) const { return WriteString(kTocFont, "FontName", n); }
int CRavikaReg::GetFontSize() const { return GetInt(kTocFont, "FontSize", 14); }
bool CRavikaReg::SetFontSize(int pt) const { return WriteInt(kTocFont, "FontSize", pt); }
bool CRavikaReg::GetFontBold() const { return GetFlag(kTocFont, "Bold", false); }
bool CRavikaReg::SetFontBold(bool on) const { return SetFlag(kTocFont, "Bold", on); }
bool CRavikaReg::GetFontItalic() const { return GetFlag(kTocFont, "Italic", false); }
bool CRavikaReg::SetFontItalic(bool on) const { return SetFlag(kTocFont, "Italic", on); }
bool CRavikaReg::GetFontUnderline() const { return GetFlag(kTocFont, "Underline", false); }
bool CRavikaReg::SetFontUnderline(bool on) const { return SetFlag(kTocFont, "Underline", on); }

TocFontChoice CRavikaReg::GetFontDialogStart() const {
  TocFontChoice c;
  c.weight = GetFontBold() ? 700 : 400;
  c.italic = GetFontItalic();
  c.underline = GetFontUnderline();
  c.faceName = GetFontName();
  c.pointSize = std::clamp(GetFontSize(), 8, 64);
  return c;
}

bool CRavikaReg::StoreFontDialogResult(const TocFontChoice& c) const {
  bool ok = SetFontSize(c.pointSize);
  ok = SetFontName(c.faceName) && ok;
  ok = SetFontItalic(c.italic) && ok;
  ok = SetFontUnderline(c.underline) && ok;
  ok = SetFontBold(c.weight == 700) && ok;
  return ok;
}

// ---- Sort

bool CRavikaReg::GetSortAscend() const { return GetFlag("Sort", "Ascend", true); }
bool CRavikaReg::SetSortAscend(bool on) const { return SetFlag("Sort", "Ascend", on); }

// ---- Bookmarks

std::string CRavikaReg::GetBookmarkFileValue() const { return GetString(kBookmarks, "File"); }
std::string CRavikaReg::GetBookmarkFile() const {
  // An empty value would name the per-user folder itself; the store's own file name stands in.
  std::string v = ExpandHomeFolder(GetBookmarkFileValue());
  if (v.empty()) v = "bookmarks.dat";
  return IsRelativePath(v) ? GetUserFolder() + v : v;
}
bool CRavikaReg::SetBookmarkFile(std::string_view v) const {
  return v.empty() ? DeleteKey(kBookmarks, "File") : WriteString(kBookmarks, "File", v);
}
bool CRavikaReg::GetBookmarkLoad() const { return GetFlag(kBookmarks, "Load", true); }
bool CRavikaReg::SetBookmarkLoad(bool on) const { return SetFlag(kBookmarks, "Load", on); }
int CRavikaReg::GetBookmarkMaxCount() const { return GetInt(kBookmarks, "MaxCount", 60); }
bool CRavikaReg::SetBookmarkMaxCount(int n) const { return WriteInt(kBookmarks, "MaxCount", n); }
std::string CRavikaReg::GetDocumentListFile() const {
  std::string v = ExpandHomeFolder(GetString(kBookmarks, "Documents", "Documents.dat"));
  if (CharacterCount(v) < 4) v = "Documents.dat";
  return IsRelativePath(v) ? GetUserFolder() + v : v;
}
bool CRavikaReg::SetDocumentListFile(std::string_view v) const {
  return WriteString(kBookmarks, "Documents", v);
}

// ---- Path

int CRavikaReg::GetSearchFolderMaxCount() const { return GetInt(kPath, "MaxCount", 8); }
bool CRavikaReg::SetSearchFolderMaxCount(int n) const { return WriteInt(kPath, "MaxCount", n); }

bool CRavikaReg::ReadSearchFolders(std::vector<std::string>& list) const {
  const int max = GetSearchFolderMaxCount();
  std::set<std::string> folders;
  for (int i = 1; i <= max; ++i) {
    const std::string v = GetString(kPath, SlotKey(i));
    if (!v.empty()) folders.insert(ExpandHomeFolder(v));
  }
  list.assign(folders.begin(), folders.end());
  return !list.empty();
}

bool CRavikaReg::WriteSearchFolders(const std::vector<std::string>& list) const {
  const int max = GetSearchFolderMaxCount();
  bool ok = SetSearchFolderMaxCount(max);
  int i = 1;
  for (const std::string& folder : list) ok = WriteString(kPath, SlotKey(i++), folder) && ok;
  for (; i <= max; ++i) ok = WriteString(kPath, SlotKey(i), "") && ok;
  return ok;
}

std::string CRavikaReg::GetArchiveFolder() const {
  std::string v = ExpandHomeFolder(GetString(kPath, "Archive"));
  if (IsRelativePath(v)) v = HomeFolder() + "/Ravika/" + v;
  return WithTrailingSlash(v);
}
bool CRavikaReg::SetArchiveFolder(std::string_view v) const { return WriteString(kPath, "Archive", v); }
std::string CRavikaReg::GetDocumentsFolder() const {
  return ExpandHomeFolder(GetString(kPath, "Documents"));
}
bool CRavikaReg::SetDocumentsFolder(std::string_view v) const {
  return WriteString(kPath, "Documents", v);
}
std::string CRavikaReg::GetEditVal() const { return GetString(kPath, "EditVal"); }
bool CRavikaReg::SetEditVal(std::string_view v) const { return WriteString(kPath, "EditVal", v); }

// ---- Archive, Article, Spelling

bool CRavikaReg::GetArchiveUseDefaultName() const {
  return GetFlag("Archive", "UseDefaultName", true);
}
bool CRavikaReg::SetArchiveUseDefaultName(bool on) const {
  return SetFlag("Archive", "UseDefaultName", on);
}
bool CRavikaReg::GetSpeakHeader(bool def) const { return GetFlag(kArticle, "SpeakHeader", def); }
bool CRavikaReg::SetSpeakHeader(bool on) const { return SetFlag(kArticle, "SpeakHeader", on); }
bool CRavikaReg::GetSwitchInterrupts(bool def) const {
  return GetFlag(kArticle, "SwitchInterrupts", def);
}
bool CRavikaReg::SetSwitchInterrupts(bool on) const {
  return SetFlag(kArticle, "SwitchInterrupts", on);
}
int CRavikaReg::GetPauseBetweenWords() const { return GetInt(kSpelling, "PauseBetweenWords", 500); }
bool CRavikaReg::SetPauseBetweenWords(int ms) const {
  return WriteInt(kSpelling, "PauseBetweenWords", ms);
}
bool CRavikaReg::GetSpeakWords() const { return GetFlag(kSpelling, "SpeakWords", true); }
bool CRavikaReg::SetSpeakWords(bool on) const { return SetFlag(kSpelling, "SpeakWords", on); }
int CRavikaReg::GetSpellRate() const {
  const int rate = GetInt(kSpelling, "SpellRate", 0);
  return rate == 0 ? 90 : rate;
}
bool CRavikaReg::SetSpellRate(int rate) const { return WriteInt(kSpelling, "SpellRate", rate); }

// ---- TreeView

bool CRavikaReg::GetSpeakLevel() const { return GetFlag(kTreeView, "SpeakLevel", true); }
bool CRavikaReg::SetSpeakLevel(bool on) const { return SetFlag(kTreeView, "SpeakLevel", on); }
int CRavikaReg::GetLevelPosition() const { return GetInt(kTreeView, "LevelPosition", 0); }
bool CRavikaReg::SetLevelPosition(int p) const { return WriteInt(kTreeView, "LevelPosition", p); }
bool CRavikaReg::GetSpeakChecked() const { return GetFlag(kTreeView, "SpeakChecked", true); }
bool CRavikaReg::SetSpeakChecked(bool on) const { return SetFlag(kTreeView, "SpeakChecked", on); }
int CRavikaReg::GetCheckedPosition() const { return GetInt(kTreeView, "CheckedPosition", 0); }
bool CRavikaReg::SetCheckedPosition(int p) const {
  return WriteInt(kTreeView, "CheckedPosition", p);
}
bool CRavikaReg::GetSpeakNotChecked() const { return GetFlag(kTreeView, "SpeakNotChecked", false); }
bool CRavikaReg::SetSpeakNotChecked(bool on) const {
  return SetFlag(kTreeView, "SpeakNotChecked", on);
}
int CRavikaReg::GetNotCheckedPosition() const { return GetInt(kTreeView, "NotCheckedPosition", 0); }
bool CRavikaReg::SetNotCheckedPosition(int p) const {
  return WriteInt(kTreeView, "NotCheckedPosition", p);
}

// ---- RVMSAA, Dizav, Title

int CRavikaReg::GetAllProcesses() const { return GetInt("RVMSAA", "AllProcesses", 1); }
bool CRavikaReg::SetAllProcesses(int v) const { return WriteInt("RVMSAA", "AllProcesses", v); }
std::string CRavikaReg::GetDizavDestinationFolder() const {
  return ExpandHomeFolder(GetString("Dizav", "DestinationFolder"));
}
bool CRavikaReg::SetDizavDestinationFolder(std::string_view f) const {
  return WriteString("Dizav", "DestinationFolder", f);
}
std::string CRavikaReg::GetWorkbookTitle(std::string_view fileName) const {
  return GetString("Title", fileName);
}
bool CRavikaReg::SetWorkbookTitle(std::string_view fileName, std::string_view title) const {
  return WriteString("Title", fileName, title);
}

// ---- AudioBook

bool CRavikaReg::GetUsePostProcessCommand() const {
  return GetFlag(kAudioBook, "UsePostProcessCommand", false);
}
bool CRavikaReg::SetUsePostProcessCommand(bool on) const {
  return SetFlag(kAudioBook, "UsePostProcessCommand", on);
}
std::string CRavikaReg::GetPostProcessCommand() const {
  return GetString(kAudioBook, "PostProcessCommand");
}
bool CRavikaReg::SetPostProcessCommand(std::string_view c) const {
  return WriteString(kAudioBook, "PostProcessCommand", c);
}
std::string CRavikaReg::GetPostProcessParameters() const {
  return GetString(kAudioBook, "PostProcessParameters");
}
bool CRavikaReg::SetPostProcessParameters(std::string_view p) const {
  return WriteString(kAudioBook, "PostProcessParameters", p);
}
std::string CRavikaReg::GetFileBreakTag() const {
  return GetString("Audiobook", "FileBreakTag", kDefaultFileBreakTag);
}
bool CRavikaReg::SetFileBreakTag(std::string_view t) const {
  return WriteString("Audiobook", "FileBreakTag", t);
}

// ---- Nettilataus

std::string CRavikaReg::GetServer() const { return GetString(kNet, "Server", kDefaultServerHost); }
bool CRavikaReg::SetServer(std::string_view h) const { return WriteString(kNet, "Server", h); }
std::string CRavikaReg::GetUserName() const { return GetString(kNet, "UserName"); }
bool CRavikaReg::SetUserName(std::string_view n) const { return WriteString(kNet, "UserName", n); }
std::string CRavikaReg::GetPassWord() const { return GetString(kNet, "PassWord"); }
bool CRavikaReg::SetPassWord(std::string_view p) const { return WriteString(kNet, "PassWord", p); }
std::string CRavikaReg::GetSoundFile() const {
  const std::string v = ExpandHomeFolder(GetString(kNet, "Soundfile"));
  return IsRelativePath(v) ? GetProgramFolder() + v : v;
}
bool CRavikaReg::SetSoundFile(std::string_view v) const { return WriteString(kNet, "Soundfile", v); }
std::string CRavikaReg::GetBadSoundFile() const {
  const std::string v = ExpandHomeFolder(GetString(kNet, "Soundfilebad"));
  return IsRelativePath(v) ? GetProgramFolder() + v : v;
}
bool CRavikaReg::SetBadSoundFile(std::string_view v) const {
  return WriteString(kNet, "Soundfilebad", v);
}
bool CRavikaReg::GetSoundNotify() const { return GetFlag(kNet, "Soundnotify", true); }
bool CRavikaReg::SetSoundNotify(bool on) const { return SetFlag(kNet, "Soundnotify", on); }
bool CRavikaReg::GetRememberLast() const { return GetFlag(kNet, "Rememberlast", true); }
bool CRavikaReg::SetRememberLast(bool on) const { return SetFlag(kNet, "Rememberlast", on); }
bool CRavikaReg::GetRememberLastSelected() const {
  return GetFlag(kNet, "RememberlastSelected", true);
}
bool CRavikaReg::SetRememberLastSelected(bool on) const {
  return SetFlag(kNet, "RememberlastSelected", on);
}
bool CRavikaReg::GetSetTime() const { return GetFlag(kNet, "SetTime", false); }
bool CRavikaReg::SetSetTime(bool on) const { return SetFlag(kNet, "SetTime", on); }
bool CRavikaReg::GetAutoLogin(bool def) const { return GetFlag(kNet, "AutoLogin", def); }
bool CRavikaReg::SetAutoLogin(bool on) const { return SetFlag(kNet, "AutoLogin", on); }
bool CRavikaReg::GetNoReplace() const { return GetFlag(kNet, "NoReplace", false); }
bool CRavikaReg::SetNoReplace(bool on) const { return SetFlag(kNet, "NoReplace", on); }

// ---- Update

std::string CRavikaReg::GetDeleteUpdateExe() const { return GetString("Update", "DeleteUpdateExe"); }
bool CRavikaReg::SetDeleteUpdateExe(std::string_view p) const {
  return p.empty() ? DeleteKey("Update", "DeleteUpdateExe")
                   : WriteString("Update", "DeleteUpdateExe", p);
}

// ---- Folders and restore

std::string CRavikaReg::GetProgramFolder() const { return handler()->GetProgramFolder(); }
std::string CRavikaReg::GetUserFolder() const { return handler()->GetUserFolder(); }
std::string CRavikaReg::GetHelpFolder() const { return GetProgramFolder() + "help/"; }

bool CRavikaReg::RestoreDefaults() const {
  bool ok = SetFontName("ARIAL");
  ok = SetFontSize(14) && ok;
  ok = SetFontUnderline(false) && ok;
  ok = SetFontItalic(false) && ok;
  ok = SetFontBold(false) && ok;
  ok = SetSortAscend(true) && ok;
  ok = SetAutoLoad(true) && ok;
  ok = SetTimerPeriod(50) && ok;
  ok = SetSynthName("MikroPuhe - Petteri") && ok;
  ok = SetSpeed(250) && ok;
  ok = SetMSAA(true) && ok;
  ok = SetMaximizeChildWnd(true) && ok;
  ok = SetMaximizeMotherWnd(true) && ok;
  return ok;
}

// ---- Search-folder helpers

bool GetFirstSearchFolder(const CRavikaReg& reg, std::string& folder) {
  const int max = reg.GetSearchFolderMaxCount();
  for (int i = 1; i <= max; ++i) {
    const std::string v = ExpandHomeFolder(reg.GetString(kPath, SlotKey(i)));
    if (!v.empty() && FolderExists(v)) {
      folder = v;
      return true;
    }
  }
  folder = ExpandHomeFolder(reg.GetString(kPath, "01"));
  return !folder.empty() && CreateFolders(folder);
}

std::string FindInSearchFolders(const CRavikaReg& reg, std::string_view fileName) {
  const int max = reg.GetSearchFolderMaxCount();
  for (int i = 1; i <= max; ++i) {
    const std::string v = ExpandHomeFolder(reg.GetString(kPath, SlotKey(i)));
    if (v.empty()) continue;
    const std::string candidate = WithTrailingSlash(v) + std::string(fileName);
    if (FileExists(candidate)) return candidate;
  }
  return {};
}

}  // namespace rv
