// Block marks, plain text, margins, font size steps, character codes and bookmark names.
#include <algorithm>
#include <string>

#include "core/log/log.h"
#include "core/base/format.h"
#include "core/base/text_convert.h"
#include "core/reading/font_settings.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_controller.h"
#include "core/reading/reading_host.h"
#include "core/reading/reading_session.h"
#include "core/lang/lang_ids.h"
#include "core/reading/text_control.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_access.h"
#include "core/speech/speech_priority.h"

namespace rv {
namespace {

// Counts space, tab, carriage return, line feed and the no-break space as white space;
// ProposedBookmarkName turns each run of them into a single space.
bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0x00A0;
}

// Longest bookmark name ProposedBookmarkName returns; longer names are cut at the last space at or
// before this index.
constexpr size_t kBookmarkNameLength = 60;
// Each code takes five characters ("%04x " gives e.g. "00e4 "), so twelve codes fill these 60
// exactly.
constexpr size_t kCharCodesLength = 60;

}  // namespace

// Takes the selection start, clamped (a negative or too large position becomes the text length),
// and unsets the end so that until MarkBlockEnd the block reaches to the end of the text.
void CReadingController::MarkBlockStart() {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  blockStart_ = Clamp(s);
  blockEnd_ = -1;
  SpeakResourceString(kStrBlockStart);
}

// Sets only the end; the start is left as it is, and without a start BlockRange still refuses the
// block.
void CReadingController::MarkBlockEnd() {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  blockEnd_ = Clamp(e);
  SpeakResourceString(kStrBlockEnd);
}

// The block in text order, whichever mark was set first; an unset end reaches the end of the
// text. False (with a beep) when no block start is set.
bool CReadingController::BlockRange(CharRange& range) {
  // -1 is the unset start; it is the initial value and DeleteBlock resets to it.
  if (blockStart_ < 0) {
    host_.Beep();
    return false;
  }
  // Clamped again because the text may have shrunk since marking; an unset end (-1) becomes the
  // text length. Example: start 40, end 12 gives {12, 40}.
  const int a = Clamp(blockStart_);
  const int b = Clamp(blockEnd_);
  range = {std::min(a, b), std::max(a, b)};
  return true;
}

// Selects the block only to copy it, then puts the user's own selection back.
void CReadingController::CopyBlock() {
  CharRange block;
  if (!BlockRange(block)) return;
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  control_.SetSel(block.start, block.end);
  control_.Copy();
  control_.SetSel(s, e);
  SpeakResourceString(kStrBlockCopied);
}

// Unlike CutBlock, both marks are unset afterwards, so a second delete beeps instead of removing
// other text.
void CReadingController::DeleteBlock() {
  CharRange block;
  if (!BlockRange(block)) return;
  control_.SetSel(block.start, block.end);
  control_.Clear();
  control_.SetSel(block.start, block.start);
  blockStart_ = blockEnd_ = -1;
  SpeakResourceString(kStrBlockDeleted);
}

void CReadingController::CutBlock() {
  CharRange block;
  if (!BlockRange(block)) return;
  control_.SetSel(block.start, block.end);
  control_.Copy();
  control_.Clear();
  control_.SetSel(block.start, block.start);
  SpeakResourceString(kStrBlockCut);
}

// Nothing is appended while no start is set; the raw mark values are used, so an unset end appears
// as "-1".
void CReadingController::SpeakBlockInfo(std::u16string& text) {
  if (blockStart_ == -1) return;
  text += Utf8ToUtf16(
      LangText(kStrBlockInfo, {std::to_string(blockStart_), std::to_string(blockEnd_)}));
}

// Replacing the selection with its own plain text drops its formatting. An empty selection selects
// everything first and reads the real bounds back, so s becomes 0 and the caret ends at the text
// start.
void CReadingController::ClearFormatting() {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  if (s == e) {
    control_.SetSel(0, -1);
    control_.GetSel(s, e);
  }
  const std::u16string text = control_.GetSelText();
  control_.ReplaceSel(text);
  control_.SetSel(s, s);
}

// Each margin is the kind's setting capped by the shared maximum, then raised to at least 0.
// Example: left 2000 with LeftMax 1440 gives 1440; a left of -5 gives 0.
bool CReadingController::ApplyMargins(MarginKind kind) {
  ISettingHandler* settings = Settings();
  if (!settings) {
    host_.ShowMessage("Asetuksien kahvaa ei saatu!");
    return false;
  }
  const std::string_view name =
      kind == MarginKind::Article ? setting::kArticleMargins : setting::kDocumentMargins;
  const int left = std::min(GetSetting(settings, setting::kMarginLeft.Named(name)),
                            GetSetting(settings, setting::kMarginLeftMax));
  const int right = std::min(GetSetting(settings, setting::kMarginRight.Named(name)),
                             GetSetting(settings, setting::kMarginRightMax));
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  // Indents apply to the selection, so the whole text is selected and the user's selection is
  // restored afterwards.
  control_.SetSel(0, -1);
  const bool ok = control_.SetParagraphIndents(std::max(left, 0), std::max(right, 0));
  control_.SetSel(s, e);
  if (kind == MarginKind::Article) control_.SetModify(false);
  return ok;
}

// The same document margins as ApplyMargins(Document), but failure is logged, the caret always
// ends at 0 and the modified flag is cleared.
bool CReadingController::AsetaRtfMarginaalit() {
  ISettingHandler* settings = Settings();
  if (!settings) {
    host_.ShowMessage("Marginaalien kahvaa ei saatu.");
    return false;
  }
  const int left = std::min(GetSetting(settings, setting::kMarginLeft.Named(setting::kDocumentMargins)),
                            GetSetting(settings, setting::kMarginLeftMax));
  const int right = std::min(GetSetting(settings, setting::kMarginRight.Named(setting::kDocumentMargins)),
                             GetSetting(settings, setting::kMarginRightMax));
  control_.SetSel(0, -1);
  const bool ok = control_.SetParagraphIndents(std::max(left, 0), std::max(right, 0));
  if (!ok) LogLine("RtfViewEx::AsetaRtfMarginaalit, RtfMarginaalien asetus ei onnistunut.");
  control_.SetSel(0, 0);
  control_.SetModify(false);
  return ok;
}

// Steps from the point size FillLogFont reports, stores the new size before speaking it, and
// speaks nothing when the language string is empty.
int CReadingController::ChangeFontSize(bool larger) {
  ViewFontDescription font;
  FillLogFont(font);
  const int size = larger ? CFontSizes::Larger(font.pointSize) : CFontSizes::Smaller(font.pointSize);
  PutSetting(Settings(), setting::kFontSize, size);
  const std::string text = LangText(kStrFontSize, {std::to_string(size)});
  if (!text.empty()) session_.Speech().SpeakPriority(Utf8ToUtf16(text), kPriorityNormal);
  return size;
}

// Works on UTF-16 units, so a character outside the basic plane shows as two codes.
std::string CReadingController::ShowCharCodes() {
  std::string codes;
  for (char16_t c : control_.GetSelText()) {
    codes += Format("%04x ", static_cast<unsigned>(c));
    if (codes.size() >= kCharCodesLength) break;
  }
  // Trims in case a code pushed the string past the limit.
  if (codes.size() > kCharCodesLength) codes.resize(kCharCodesLength);
  host_.ShowMessage(codes);
  return codes;
}

// Builds the name from the selection; empty or all-white-space selected text falls back to the
// whole line holding the selection start.
std::u16string CReadingController::ProposedBookmarkName() {
  int s = 0;
  int e = 0;
  control_.GetSel(s, e);
  std::u16string source = control_.GetSelText();
  if (source.find_first_not_of(u" \t\r\n\u00a0") == std::u16string::npos) {
    source = control_.GetLine(control_.LineFromChar(Clamp(s)));
  }
  std::u16string name;
  for (char16_t c : source) {
    // Leading white space is dropped because the name is still empty, and any run of white space
    // inside becomes one space.
    if (IsSpace(c)) {
      if (!name.empty() && name.back() != u' ') name.push_back(u' ');
    } else {
      name.push_back(c);
    }
  }
  while (!name.empty() && name.back() == u' ') name.pop_back();
  // Cuts at the last space at or before index 60. Example: 75 characters with spaces at 52 and 63
  // keep 52 characters. With no such space, or only one at index 0, the cut is a hard one at 60.
  if (name.size() > kBookmarkNameLength) {
    const size_t cut = name.rfind(u' ', kBookmarkNameLength);
    name.resize(cut != std::u16string::npos && cut > 0 ? cut : kBookmarkNameLength);
  }
  return name;
}

}  // namespace rv
