// CArticleView: the reading window of one article of a publication. It reads the article
// aloud sentence by sentence (CRtfViewEx) and adds what belongs to articles: loading the text
// through the publication's reader, next and previous article in the same window, continuous
// reading across articles, announcements before the text, find next across articles, the
// remembered place and the last reading position, bookmarks, and the keys of the window. A
// book's section with recorded narration is played instead of spoken (CNarrationReading).
#pragma once

#include <QBasicTimer>
#include <deque>
#include <memory>
#include <vector>
#include <optional>
#include <string>

#include "core/book/narration_reading.h"
#include "core/bookmarks/bookmark.h"
#include "ui/framework/doc_view.h"
#include "ui/views/reading_window_view.h"
#include "ui/views/article_links.h"

namespace rv {

class CArticleDoc;
class TocTree;
class CPublicationView;

class CArticleView : public CReadingWindowView, public IBookmarkPositionView, private INarrationReadingHost {
  Q_OBJECT
 public:
  CArticleView(CDocument* document, IViewEnvironment& env);
  ~CArticleView() override;

  CArticleDoc* GetDocument() const;
  int ArticleNumber() const;

  // Loads the document's article, applies a pending position or the remembered place.
  void OnInitialUpdate() override;
  void OnActivateView(bool active) override;

  // Puts article n of the document's publication into this window ("LataaArtikkeli"). False
  // (logged, message 60279) when the text could not be put in; an article number without an
  // entry shows message 60256 and closes the window.
  bool LoadArticle(int articleNumber);
  // After a load: announcements, a pending position, a find that opened the article, or the
  // start of the text (and the remembered place).
  void InitArticleWindow(bool speak);
  // Tab, Shift+Tab and continuous reading: load article n + delta into this window and read.
  void MoveToArticle(int delta);

  // Goes to a bookmark's range and speaks the sentence there; kept for later while loading.
  void ApplyBookmarkPosition(const RVBookmark::CBookmark& record) override;

  // Texts spoken before the text when reading starts.
  const std::deque<std::u16string>& Announcements() const { return announcements_; }
  void AddAnnouncement(const std::u16string& text) { announcements_.push_back(text); }
  bool LoadingNext() const { return loadingNext_; }

  // Starts reading at the caret; announcements go first. A book's section with recorded
  // narration is played instead of spoken.
  void StartArticleReading();
  // Whether the article is a book's section with recorded narration that plays (the
  // [Kirjat] Narration setting on), and whether it is playing now.
  bool HasNarration() const { return narration_ && narration_->HasNarration(); }
  bool IsNarrating() const { return narrationPending_ || (narration_ && narration_->IsActive()); }
  // Stops reading and speech.
  void StopAll();

  // Virtual operations the article adds to the reading view.
  virtual void RememberPosition();
  virtual void ShowFind();
  virtual void FindNext();

  // IReadingHost
  void OnSentenceSelected() override { RememberPosition(); }
  bool PostTextFinished(int wParam, int lParam) override;
  bool StartReadingTimer(int periodMs) override;
  bool IsReadingTimerRunning() override;
  void KillReadingTimer() override;

  bool OnCmdMsg(int id, CmdUI* ui) override;
  static const CommandEntry<CArticleView> kCommands[];

 protected:
  void OnTextFinished(int wParam, int lParam) override;
  MarginKind LayoutKind() const override { return MarginKind::Article; }
  void timerEvent(QTimerEvent* event) override;
  void ReadingTick() override { OnArticleTick(); }
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnArticleTick();
  // Takes the narration of the article just loaded, if a book's section has one.
  void LoadNarration();
  void OnNarrationTick();
  // Ctrl++ and Ctrl+- in an article with narration: its tempo, said aloud.
  void ChangeNarrationTempo(int direction);
  // INarrationReadingHost
  void ShowNarratedRange(int start, int end) override;
  void SayWithSpeech(const std::u16string& text) override;
  bool IsSpeechBusy() override;
  void NarrationFinished() override;
  // Level announcements for article n when [Article] SpeakHeader is on.
  void AddLevelAnnouncements(int articleNumber);
  // Speaks the opening announcements now instead of before the first sentence read.
  void AnnounceOpening();
  // The publication's table-of-contents view, or null.
  CView* MotherView() const;
  CPublicationView* Toc() const;
  void SelectInToc(int articleNumber);
  // The sentence that holds `position`, as the reading view would read it.
  CharRange SentenceAround(int position);
  // Searches this text forward from `from`; selects and speaks the match. -1 when not found.
  int FindInText(const std::u16string& what, bool matchCase, int from);
  void FindInLaterArticles(const std::u16string& what, bool matchCase);
  bool HandleNavigationKey(QKeyEvent* event);
  bool RunAccelerator(QKeyEvent* event);
  void CloseWindow();

  // commands
  void OnStartReading(int);
  void OnContinuousReading(int);
  void OnStopReading(int);
  void OnHelp(int);
  void OnCopy(int);
  void OnSelectAll(int);
  void OnEditCommand(int id);
  void OnShowFind(int);
  void OnFindNext(int);
  void OnBmAdd(int);
  void OnAddLastPosition(int);
  void OnMove2LastPosition(int);
  void OnRemoveLastPosition(int);
  void OnGoToPage(int);
  void OnUpdateGoToPage(CmdUI& ui);
  void OnArticleInfo(int);
  void OnArchive(int);
  void OnUpdateArchive(CmdUI& ui);
  void OnSaveAs(int);
  void OnSaveAudio(int);
  void OnUpdateSaveAudio(CmdUI& ui);
  void OnReadingCommand(int id);
  void OnFontSize(int id);
  void OnChooseFont(int id);
  void OnMargins(int id);

  std::deque<std::u16string> announcements_;
  bool closing_ = false;
  bool loadingNext_ = false;
  bool textFinishedPending_ = false;
  bool initialised_ = false;
  std::optional<RVBookmark::CBookmark> pendingPosition_;
  bool muteWhenNotActive_ = true;
  bool navigationMode_ = false;
  int activations_ = 0;
  QBasicTimer articleTimer_;
  // The table of contents the level announcements are made from, and the path last announced.
  std::unique_ptr<TocTree> tocTree_;
  std::vector<int> lastPath_;
  // A book's recorded narration of this article; made for the first book section that has one.
  std::unique_ptr<CNarrationReading> narration_;
  // Reading has started and the narration waits for the announcements before it.
  bool narrationPending_ = false;
  // The narration played when Ctrl went down (and stopped it) and no other key has come since;
  // while the window handles the key that came with Ctrl, resumeNarration_ holds it.
  bool narrationBeforeCtrl_ = false;
  bool resumeNarration_ = false;
};

}  // namespace rv
