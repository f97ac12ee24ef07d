/*
 * Runs the document window's view through its life. On the initial update the document model is
 * converted into the editor's QTextDocument, announced by speech, and laid out with the configured
 * margins and font. The mute and echo settings are reread on each activation change, and a reading
 * tick in an inactive, muted window stops the timer. Closing goes through StopAll and a save
 * prompt, whether it starts from the frame's Close event or from CloseWindow. A bookmark moves the
 * selection to its stored range.
 */
#include "ui/views/rtf_view.h"

#include <QCloseEvent>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/log/log.h"
#include "core/reading/reading_speech.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_keys.h"
#include "core/settings/setting_handler.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/message_box.h"
#include "ui/rtf/rtf_text_document.h"
#include "ui/views/rtf_document.h"
#include "ui/views/rtf_replace_dlg.h"

namespace rv {

namespace {

// Falls back to 96 dots per inch when the widget has no screen.
double ScreenDpi(const QWidget* widget) {
  const QScreen* screen = widget->screen();
  return screen ? screen->logicalDotsPerInchX() : 96.0;
}

}  // namespace

CRtfView::CRtfView(CDocument* document, IViewEnvironment& env, SharedReplaceTexts& replaceTexts)
    : CReadingWindowView(document, env), replaceTexts_(replaceTexts) {
  setObjectName(QStringLiteral("CRtfView"));
  setAcceptRichText(true);
  // A dropped file opens as a document of its own, as on the main window.
  setAcceptDrops(false);
}

CRtfView::~CRtfView() { KillReadingTimer(); }

// Null when the view's document is not a CRtfDocument, so every caller checks the result.
CRtfDocument* CRtfView::GetDocument() const { return dynamic_cast<CRtfDocument*>(Document()); }

void CRtfView::ReadSettings() {
  ISettingHandler* settings = Settings();
  muteWhenNotActive_ = GetSettingFlag(settings, setting::kMuteWhenNotActive);
  keyboardEcho_ = GetSettingFlag(settings, setting::kKeyboardEcho);
}

void CRtfView::OnInitialUpdate() {
  ReadSettings();
  // The filter lets eventFilter see the frame's Close event and offer to save before the frame
  // goes.
  if (Frame()) Frame()->installEventFilter(this);
  CRtfDocument* doc = GetDocument();
  if (doc) {
    // Indents in twips become pixels at the screen's DPI: at 96 DPI, 1440 twips become 96 pixels.
    rtf::ToTextDocument(doc->Doc().Content(), *document(), ScreenDpi(this));
    // A document with a workbook title takes the workbook's title and path in place of its own.
    if (!doc->Doc().workbookTitle.empty()) {
      doc->SetTitle(QString::fromStdString(doc->Doc().workbookTitle));
      doc->SetPathName(doc->Doc().workbookPath);
    }
  }
  TextControl().SetSel(0, 0);
  const QString title = doc ? doc->Title() : QString();
  // Spoken as the title, a space and the "opened" text; with no document the title part is empty.
  env_.Speech().SpeakPriority((title + QLatin1Char(' ') + QString::fromStdString(LangText(kStrOpened))).toStdU16String(),
                              kPriorityNormal);
  // Loading and layout may mark the editor modified, so the flag is cleared both before and after
  // them, and closing a just-opened document asks nothing.
  TextControl().SetModify(false);
  ApplyDocumentMargins();
  SetViewFont();
  TextControl().SetModify(false);
  // With a workbook open, the reader's find-next runs at once from the caret.
  if (doc && doc->Doc().isWorkbookOpen) Reader().OnEditFindNext(false);
}

void CRtfView::ApplyDocumentMargins() {
  // Only the frame format changes here, but the editor may count that as an edit, so the earlier
  // flag is restored at the end.
  const bool modified = TextControl().GetModify();
  ISettingHandler* settings = Settings();
  const std::string_view kind = setting::kDocumentMargins;
  // Each margin is capped by its maximum setting and later floored at zero: a left margin of 2000
  // with a maximum of 1440 gives 1440 twips.
  const int left = std::min(GetSetting(settings, setting::kMarginLeft.Named(kind)),
                            GetSetting(settings, setting::kMarginLeftMax));
  const int right = std::min(GetSetting(settings, setting::kMarginRight.Named(kind)),
                             GetSetting(settings, setting::kMarginRightMax));
  // On the page around the text, so that the paragraphs keep the indents the file gave them.
  const double pixelsPerTwip = ScreenDpi(this) / 1440.0;
  QTextFrameFormat page = document()->rootFrame()->frameFormat();
  // At 96 DPI a 720-twip margin becomes 720 × 96 / 1440 = 48 pixels.
  page.setLeftMargin(std::max(left, 0) * pixelsPerTwip);
  page.setRightMargin(std::max(right, 0) * pixelsPerTwip);
  document()->rootFrame()->setFrameFormat(page);
  TextControl().SetModify(modified);
}

void CRtfView::ApplyLayout() {
  ApplyDocumentMargins();
  SetViewFont();
}

void CRtfView::OnActivateView(bool active) {
  // Settings are reread on deactivation as well, so ReadingTick sees the current mute flag.
  ReadSettings();
  if (!active) return;
  // The first activation comes with the opening, whose announcement already named the document.
  if (++activations_ <= 1) return;
  const CRtfDocument* doc = GetDocument();
  if (doc) env_.Speech().SpeakPriority(doc->Title().toStdU16String(), kPriorityAnnouncement);
}

void CRtfView::ReadingTick() {
  // The timer is stopped rather than the tick skipped; reading does not start again from here.
  if (muteWhenNotActive_ && !IsActiveView()) {
    KillReadingTimer();
    return;
  }
  Reader().OnReadingTick();
}

double CRtfView::Dpi() const { return ScreenDpi(this); }

// Converts back at the current screen's DPI, the same conversion OnInitialUpdate used, so that
// indents return to twips.
rtf::Document CRtfView::Content() const { return rtf::FromTextDocument(*document(), ScreenDpi(this)); }

void CRtfView::OnTextFinished(int, int) {
  // Stopped first, so that the end of the text is heard whole.
  Reader().StopReading();
  KillReadingTimer();
  env_.Speech().StopSpeech();
  Reader().SpeakResourceString(kStrTextEnd);
}

// Stops in three steps: the reader's state, the timer that drives the next sentence, and speech
// already queued.
void CRtfView::StopAll() {
  Reader().StopReading();
  KillReadingTimer();
  env_.Speech().StopSpeech();
}

// With a frame, closing it raises the Close event that eventFilter answers with the save prompt;
// without a frame the view asks here and deletes itself later.
void CRtfView::CloseWindow() {
  StopAll();
  if (Frame()) {
    Frame()->close();
    return;
  }
  if (SaveChangesBeforeClosing()) deleteLater();
}

bool CRtfView::SaveChangesBeforeClosing() {
  // An unmodified text closes without asking.
  if (!TextControl().GetModify()) return true;
  const CRtfDocument* doc = GetDocument();
  const QString question = QStringLiteral("Asiakirjaa %1 on muutettu. Tallennetaanko muutokset?")
                               .arg(doc ? doc->Title() : QString());
  switch (RavikaMessageBox(env_.Prompts(), question, BoxKind::YesNoCancel, BoxIcon::Question, this)) {
    // When the save fails or is cancelled, Save returns false and the window stays open.
    case BoxAnswer::Yes: return Save();
    case BoxAnswer::No: return true;
    // Cancel, or any other answer, keeps the window open.
    default: return false;
  }
}

bool CRtfView::eventFilter(QObject* watched, QEvent* event) {
  // Only the frame's own Close event is handled here; every other event goes on to the base class.
  if (event->type() == QEvent::Close && Frame() && watched == Frame()) {
    StopAll();
    if (!SaveChangesBeforeClosing()) {
      // Ignoring the event keeps the frame open, and returning true stops further handling.
      event->ignore();
      return true;
    }
  }
  return CRtfViewEx::eventFilter(watched, event);
}

void CRtfView::ApplyBookmarkPosition(const RVBookmark::CBookmark& source) {
  const RVBookmark::CBookmark record = source;
  std::int32_t start = 0;
  std::int32_t end = 0;
  // GetSelection fills start and end; a record that fails validation and one without a selection
  // are both refused.
  if (!record.IsValid() || !record.GetSelection(start, end)) {
    ShowInfoText(env_.Prompts(), QStringLiteral("Kirjanmerkki on virheellinen"));
    return;
  }
  StopAll();
  TextControl().SetSel(start, end);
  // The range stays visible while the focus is elsewhere, and the environment then activates this
  // view.
  TextControl().HideSelection(false);
  ensureCursorVisible();
  env_.Activate(this);
}

}  // namespace rv
