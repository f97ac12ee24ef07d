#include "ui/views/article_view.h"

#include <algorithm>
#include <utility>
#include <QCoreApplication>
#include <QTimerEvent>

#include "core/book/book_sections.h"
#include "core/bookmarks/recent_files.h"
#include "core/speech/audio_output.h"
#include "core/log/log.h"
#include "core/base/text_convert.h"
#include "core/pubfile/val_reader.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_keys.h"
#include "core/reading/reading_speech.h"
#include "core/reading/reading_session.h"
#include "core/lang/lang_ids.h"
#include "core/settings/ravika_reg.h"
#include "core/views/article_walk.h"
#include "core/views/toc_texts.h"
#include "core/views/toc_tree.h"
#include "ui/framework/app_events.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/message_box.h"
#include "ui/views/article_doc.h"
#include "ui/views/article_strings.h"
#include "ui/views/publication_view.h"
#include "core/speech/speech_priority.h"

namespace rv {

CArticleView::CArticleView(CDocument* document, IViewEnvironment& env)
    : CReadingWindowView(document, env) {
  setObjectName(QStringLiteral("CArticleView"));
  // The text is read, not edited; the caret still moves for the reader.
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
}

CArticleView::~CArticleView() { articleTimer_.stop(); }

CArticleDoc* CArticleView::GetDocument() const { return dynamic_cast<CArticleDoc*>(Document()); }

int CArticleView::ArticleNumber() const {
  const CArticleDoc* doc = GetDocument();
  return doc ? doc->ArticleNumber() : 0;
}

void CArticleView::OnInitialUpdate() {
  const CRavikaReg reg;
  muteWhenNotActive_ = reg.GetMuteWhenNotActive();
  navigationMode_ = reg.GetRVNavigation();
  ApplyLayout();
  CArticleDoc* doc = GetDocument();
  if (!doc || !doc->Reader()) return;
  if (!LoadArticle(doc->ArticleNumber())) return;
  if (CPublicationView* toc = Toc()) {
    // The table of contents made the announcements of this opening and may hold a bookmark's
    // position for the article.
    std::vector<std::u16string> opening = toc->TakeOpenAnnouncements();
    if (CRavikaReg().GetSpeakHeader()) announcements_.insert(announcements_.end(), opening.begin(), opening.end());
    if (std::optional<RVBookmark::CBookmark> pending = toc->TakePendingBookmark()) pendingPosition_ = *pending;
  } else {
    AddLevelAnnouncements(doc->ArticleNumber());
  }
  InitArticleWindow(true);
  // An article opened while continuous reading runs goes on reading by itself.
  if (Reader().Session().IsContinuousMode()) {
    // Continuous reading started from the table of contents says so first, as it does when
    // started in the article.
    const std::u16string started = Utf8ToUtf16(LangText(kStrContinuousReading));
    if (std::find(announcements_.begin(), announcements_.end(), started) == announcements_.end()) {
      announcements_.push_front(started);
    }
    StartArticleReading();
  } else {
    AnnounceOpening();
  }
}

void CArticleView::AnnounceOpening() {
  // The user hears what opened, once: the levels that changed and the title, at the normal
  // priority so that a quick second Enter cuts it and starts reading from the text itself.
  std::u16string text;
  for (const std::u16string& part : announcements_) {
    if (!text.empty()) text += u' ';
    text += part;
  }
  announcements_.clear();
  if (!text.empty()) env_.Speech().SpeakPriority(text, kPriorityNormal);
}

bool CArticleView::LoadArticle(int articleNumber) {
  CArticleDoc* doc = GetDocument();
  if (!doc || !doc->Reader()) {
    LogLine("CAV:LataaArtikkeli, loading %d failed!", articleNumber);
    ShowInfo(env_.Prompts(), kStrArticleLoadFailed);
    return false;
  }
  std::u16string text;
  if (LoadArticleText(*doc->Reader(), articleNumber, text) == ArticleLoad::NoEntry) {
    ShowInfo(env_.Prompts(), kStrArticleMissing);
    CloseWindow();
    return false;
  }
  doc->SetArticle(doc->Holder(), articleNumber, doc->ContinueSearch());
  SetReaderText(QString::fromStdU16String(text));
  TextControl().SetModify(false);
  const ph::MenuEntry* entry = ArticleEntry(*doc->Reader(), articleNumber);
  doc->SetTitle(entry ? QString::fromStdString(entry->title) : QString());
  LoadNarration();
  return true;
}

void CArticleView::LoadNarration() {
  narrationPending_ = false;
  CArticleDoc* doc = GetDocument();
  CSectionedBook* book = doc && doc->Reader() ? doc->Reader()->Book() : nullptr;
  const ph::MenuEntry* entry = book ? ArticleEntry(*doc->Reader(), doc->ArticleNumber()) : nullptr;
  if (!entry) {
    if (narration_) narration_->Stop();
    return;
  }
  if (!narration_) narration_ = std::make_unique<CNarrationReading>(DefaultAudioOutput(), static_cast<INarrationReadingHost&>(*this));
  narration_->Load(*book, static_cast<int>(entry->filepos));
}

void CArticleView::ShowNarratedRange(int start, int end) {
  if (start < 0) return;
  TextControl().SetSel(start, end);
  TextControl().HideSelection(false);
  ensureCursorVisible();
  RememberPosition();
}

void CArticleView::SayWithSpeech(const std::u16string& text) { env_.Speech().SpeakPriority(text, kPriorityNormal); }

bool CArticleView::IsSpeechBusy() { return env_.Speech().IsSynthSpeaking() != 0; }

void CArticleView::NarrationFinished() {
  // As the end of a spoken text: continuous reading goes on into the next article, otherwise
  // reading stops there.
  textFinishedPending_ = CRtfViewEx::PostTextFinished(Reader().Session().IsContinuousMode() ? 0 : 1, 0);
}

void CArticleView::ChangeNarrationTempo(int direction) {
  const int tempo = narration_->ChangeTempo(direction);
  const std::u16string said = Utf8ToUtf16(LangText(kStrNarrationTempo, {std::to_string(tempo)}));
  // The key comes here through the window's keys or the main window's menu shortcut; either way
  // the Ctrl before it stopped the narration.
  const bool byWindowKey = std::exchange(resumeNarration_, false);
  const bool byMenuKey = std::exchange(narrationBeforeCtrl_, false);
  if (byWindowKey || byMenuKey) {
    // The narration goes on at the new tempo once the tempo has been said.
    StartArticleReading();
    AddAnnouncement(said);
    return;
  }
  env_.Speech().SpeakPriority(said, kPriorityNormal);
}

void CArticleView::OnNarrationTick() {
  if (!IsActiveView()) {
    if (muteWhenNotActive_) StopAll();
    return;
  }
  if (narrationPending_) {
    if (env_.Speech().IsSynthSpeaking() != 0) return;
    if (!announcements_.empty()) {
      const std::u16string text = announcements_.front();
      announcements_.pop_front();
      env_.Speech().SpeakPriority(text, kPriorityNormal);
      return;
    }
    narrationPending_ = false;
    int s = 0;
    int e = 0;
    TextControl().GetSel(s, e);
    if (!narration_->Start(s)) StopAll();
    return;
  }
  narration_->Tick();
}

void CArticleView::AddLevelAnnouncements(int articleNumber) {
  if (!CRavikaReg().GetSpeakHeader()) return;
  if (CPublicationView* toc = Toc()) {
    for (const std::u16string& text : toc->LevelAnnouncements(articleNumber)) announcements_.push_back(text);
    return;
  }
  // An article without its table of contents makes the announcements from its own copy.
  CArticleDoc* doc = GetDocument();
  if (!doc || !doc->Reader()) return;
  if (!tocTree_) {
    tocTree_ = std::make_unique<TocTree>();
    tocTree_->Build(*doc->Reader());
  }
  const int node = tocTree_->ArticleNode(articleNumber);
  if (node < 0) return;
  for (const std::u16string& text : LevelAnnouncements(*tocTree_, node, lastPath_)) announcements_.push_back(text);
  lastPath_ = tocTree_->PathTo(node);
}

void CArticleView::InitArticleWindow(bool speak) {
  CArticleDoc* doc = GetDocument();
  if (!doc || !doc->Reader()) return;
  initialised_ = true;
  const CReadingSession& session = Reader().Session();
  if (session.IsReadingActive() && session.IsContinuousMode()) announcements_.push_back(Utf8ToUtf16(LangText(kStrContinuousOn)));
  if (pendingPosition_) {
    const RVBookmark::CBookmark record = *pendingPosition_;
    pendingPosition_.reset();
    ApplyBookmarkPosition(record);
    return;
  }
  if (doc->ContinueSearch()) {
    doc->SetContinueSearch(false);
    IFindDialog* find = env_.FindDialog();
    if (find && !find->FindWhat().isEmpty()) {
      FindInText(find->FindWhat().toStdU16String(), find->MatchCase(), 0);
      return;
    }
  }
  TextControl().SetSel(0, 0);
  CRecentFileList* recent = env_.RecentFiles();
  if (!recent) return;
  const int position = RestoredPosition(recent->RestoreQuery(doc->ControlPath()), *doc->Reader(), doc->ArticleNumber());
  if (position < 0) return;
  const int n = TextControl().GetTextLength();
  const int caret = position > n ? n : position;
  TextControl().SetSel(caret, caret);
  ensureCursorVisible();
  recent->ClearRestorePending();
  if (speak) env_.Speech().SpeakPriority(kPlaceRestoredText, kPriorityNotice);
}

CView* CArticleView::MotherView() const {
  const CArticleDoc* doc = GetDocument();
  return doc ? env_.IsPublicationOpen(doc->ControlPath()) : nullptr;
}

CPublicationView* CArticleView::Toc() const { return dynamic_cast<CPublicationView*>(MotherView()); }

void CArticleView::SelectInToc(int articleNumber) {
  if (CPublicationView* toc = Toc()) {
    toc->SelectArticle(articleNumber);
  } else if (CView* mother = MotherView()) {
    QCoreApplication::postEvent(mother->Widget(), new RavikaEvent(kTaskDoneEvent, articleNumber));
  }
}

void CArticleView::MoveToArticle(int delta) {
  CArticleDoc* doc = GetDocument();
  if (!doc || !doc->Reader()) return;
  int target = 0;
  const ArticleStep step = StepArticle(*doc->Reader(), doc->ArticleNumber(), delta, target, loadingNext_);
  if (step == ArticleStep::AtFirst) {
    loadingNext_ = false;
    Reader().SpeakResourceString(kStrTextStart);
    return;
  }
  if (!MotherView()) {
    loadingNext_ = false;
    ShowInfo(env_.Prompts(), kStrTocClosed);
    LogLine("CAV:GetDocument, pMotherWnd = NULL!");
    return;
  }
  if (step == ArticleStep::PastLast) {
    // The end of the publication is where continuous reading ends, not an interruption of it.
    Reader().Session().SetContinuousMode(false);
    Reader().StopReading();
    KillReadingTimer();
    loadingNext_ = false;
    env_.Speech().StopSpeech();
    Reader().SpeakResourceString(kStrPublicationEnd);
    return;
  }
  const bool continuing = loadingNext_;
  if (!LoadArticle(target)) {
    loadingNext_ = false;
    StopAll();
    return;
  }
  SelectInToc(target);
  announcements_.clear();
  if (continuing) announcements_.push_back(Utf8ToUtf16(LangText(kStrNextArticle)));
  AddLevelAnnouncements(target);
  env_.Speech().StopSpeech();
  InitArticleWindow(false);
  loadingNext_ = false;
  StartArticleReading();
}

void CArticleView::OnTextFinished(int wParam, int lParam) {
  textFinishedPending_ = false;
  if (wParam != 0) {
    CRtfViewEx::OnTextFinished(wParam, lParam);
    KillReadingTimer();
    return;
  }
  loadingNext_ = true;
  MoveToArticle(1);
  if (loadingNext_) {
    loadingNext_ = false;
    StopAll();
  }
}

void CArticleView::StartArticleReading() {
  if (HasNarration()) {
    // The narrator reads, from the caret's fragment, once the announcements have been said.
    narration_->Stop();
    env_.Speech().StopSpeech();
    Reader().Session().SetReadingActive(true);
    narrationPending_ = true;
    if (!IsReadingTimerRunning()) {
      const int period = CRavikaReg().GetTimerPeriod();
      if (!StartReadingTimer(period > 0 ? period : CReadingController::kDefaultTimerPeriodMs)) {
        narrationPending_ = false;
        Reader().ShowString(kStrTimerFailed);
        Reader().Session().SetReadingActive(false);
      }
    }
    return;
  }
  if (announcements_.empty()) {
    Reader().StartReading();
    return;
  }
  // The announcements are spoken by the reading timer before the first sentence.
  if (!env_.Speech().IsSynthLoaded()) return;
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  Reader().Session().SetReadingActive(true);
  if (!IsReadingTimerRunning()) {
    const int period = CRavikaReg().GetTimerPeriod();
    if (!StartReadingTimer(period > 0 ? period : CReadingController::kDefaultTimerPeriodMs)) {
      Reader().ShowString(kStrTimerFailed);
      Reader().Session().SetReadingActive(false);
      return;
    }
  }
  env_.Speech().StopSpeech();
}

void CArticleView::StopAll() {
  announcements_.clear();
  KillReadingTimer();
  narrationPending_ = false;
  if (narration_) narration_->Stop();
  // Speech first: the end of continuous reading, which stopping the reading says, is heard.
  env_.Speech().StopSpeech();
  Reader().StopReading();
}

void CArticleView::RememberPosition() {
  CArticleDoc* doc = GetDocument();
  CRecentFileList* recent = env_.RecentFiles();
  if (!doc || !doc->Reader() || !recent) return;
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  std::int32_t item = 0;
  std::int32_t position = 0;
  if (ArticlePlace(*doc->Reader(), doc->ArticleNumber(), s, item, position)) {
    recent->UpdatePlace(doc->ControlPath(), item, position);
  }
}

void CArticleView::ApplyBookmarkPosition(const RVBookmark::CBookmark& record) {
  if (!initialised_ || loadingNext_) {
    pendingPosition_ = record;
    return;
  }
  StopAll();
  env_.Activate(this);
  env_.Speech().StopSpeech();
  std::int32_t start = 0;
  std::int32_t end = 0;
  record.GetSelection(start, end);
  TextControl().SetSel(start, end);
  TextControl().HideSelection(false);
  ensureCursorVisible();
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  const CharRange sentence = SentenceAround(s);
  const std::u16string text = TextControl().GetTextRange(sentence.start, sentence.end);
  if (!text.empty()) env_.Speech().SpeakPriority(text, kPriorityNormal);
}

CharRange CArticleView::SentenceAround(int position) {
  const int n = TextControl().GetTextLength();
  if (position > n) position = n;
  int start = 0;
  if (position > 0) {
    start = Reader().PreviousSentenceRange(position).start;
    // The previous sentence's range may stop short of `position`'s sentence start.
    if (start > position) start = position;
  }
  int s = 0;
  int e = 0;
  TextControl().GetSel(s, e);
  // Walk forward from `start` until the sentence reaches past `position` (the bound only
  // guards against a control that stops answering).
  CharRange range{start, start};
  for (int guard = 0; guard < 4096; ++guard) {
    TextControl().SetSel(range.end, range.end);
    CharRange next;
    std::u16string text;
    bool atEnd = false;
    if (!Reader().GetNextSentence(next, text, atEnd) || atEnd) break;
    range = next;
    if (range.end > position) break;
  }
  TextControl().SetSel(s, e);
  return range;
}

bool CArticleView::StartReadingTimer(int periodMs) {
  articleTimer_.start(periodMs, this);
  return articleTimer_.isActive();
}

bool CArticleView::IsReadingTimerRunning() { return articleTimer_.isActive(); }

void CArticleView::KillReadingTimer() { articleTimer_.stop(); }

void CArticleView::timerEvent(QTimerEvent* event) {
  if (event->timerId() == articleTimer_.timerId()) {
    OnArticleTick();
    return;
  }
  CRtfViewEx::timerEvent(event);
}

void CArticleView::OnArticleTick() {
  if (loadingNext_ || textFinishedPending_) return;
  if (IsNarrating()) {
    OnNarrationTick();
    return;
  }
  if (!isVisible() && !Frame()) {
    LogLine("CArticleView:OnTimer, not a window!");
    StopAll();
    Beep();
    return;
  }
  if (!IsActiveView()) {
    if (muteWhenNotActive_) KillReadingTimer();
    return;
  }
  IReadingSpeech& speech = env_.Speech();
  if (!speech.IsSynthLoaded() || !Reader().Session().IsReadingActive()) {
    Reader().StopReading();
    KillReadingTimer();
    return;
  }
  if (Reader().IsBackwardSearch() || speech.IsSynthSpeaking() != 0) return;
  if (!announcements_.empty()) {
    const std::u16string text = announcements_.front();
    announcements_.pop_front();
    speech.SpeakPriority(text, kPriorityNormal);
    RememberPosition();
    return;
  }
  Reader().OnSpeakSentence(kKeyDown);
}

bool CArticleView::PostTextFinished(int wParam, int lParam) {
  // Ticks wait until the end of the text has been acted on, whether or not a new article
  // comes in meanwhile.
  textFinishedPending_ = CRtfViewEx::PostTextFinished(wParam, lParam);
  return textFinishedPending_;
}

void CArticleView::OnActivateView(bool active) {
  ++activations_;
  const CRavikaReg reg;
  muteWhenNotActive_ = reg.GetMuteWhenNotActive();
  navigationMode_ = reg.GetRVNavigation();
  if (!active) {
    // A window closing has stopped its reading already; what that said (the end of continuous
    // reading) is heard.
    if (muteWhenNotActive_ && !closing_) env_.Speech().StopSpeech();
    return;
  }
  // The first activations come with the opening, whose own announcements are enough.
  if (loadingNext_ || activations_ <= 2 || !env_.Speech().IsSynthLoaded() || !reg.GetSpeakHeader()) return;
  CArticleDoc* doc = GetDocument();
  env_.Speech().StopSpeech();
  env_.Speech().SpeakPriority(kArticleHeaderPrefix + (doc ? doc->Title().toStdU16String() : std::u16string()),
                                kPriorityNormal);
}

void CArticleView::CloseWindow() {
  closing_ = true;
  StopAll();
  if (Frame()) {
    Frame()->deleteLater();
  } else {
    deleteLater();
  }
}

}  // namespace rv
