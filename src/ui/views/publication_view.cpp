/*
 * The table-of-contents window of an open publication. It fills its document's tree when first
 * shown and on refresh, and restores the remembered place from the recent-files list once the
 * event loop has run. Leaf items open as article windows through the environment; the view stores
 * level announcements, a search-continue flag and a pending bookmark first, and the article window
 * takes them back with the Take methods. Find next walks the tree with FindNextInToc and tests
 * article texts; bookmarks, the last position and go to page all end in RunBookmark. Commands come
 * through kCommands and a context menu made from language-module menu 235.
 */
#include "ui/views/publication_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "core/bookmarks/recent_files.h"
#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/base/format.h"
#include "core/bookmarks/bookmarks.h"
#include "core/pubfile/val_reader.h"
#include "core/lang/lang_text.h"
#include "core/reading/reading_speech.h"
#include "core/reading/reading_session.h"
#include "core/reading/reading_state.h"
#include "core/shell/help_topics.h"
#include "core/views/publication_index.h"
#include "core/views/rtf_doc.h"
#include "core/views/toc_find.h"
#include "core/views/toc_texts.h"
#include "ui/framework/app_events.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/font_choice.h"
#include "ui/framework/lang_qt.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/framework/temp_dlg.h"
#include "ui/bookmarks/add_bookmark_dlg.h"
#include "ui/settings/tietoa_dlg.h"
#include "ui/views/arkistoi_dlg.h"
#include "ui/views/audio_export_commands.h"
#include "ui/views/go_to_page_command.h"
#include "ui/views/publication_doc.h"
#include "ui/framework/access_helper.h"
#include "core/speech/speech_priority.h"
#include "core/shell/command_ids.h"

namespace rv {
namespace {

// The progress window's text and the spoken building notice change at most once per 1200 ms.
constexpr int kProgressIntervalMs = 1200;
constexpr const char* kRestoredText = "Lukukohta palautettu.";

// An entry is a workbook article only when the publication is of the workbook kind and the entry
// has the workbook flag; such articles open as text-file copies, not in article windows.
bool IsWorkbookArticle(const ph::CVsaValReader& reader, const TocNode& node) {
  return reader.Identity().kind == ph::kWorkbookKind && (node.flags & ph::kEntryWorkbook) != 0;
}

}  // namespace

// OnCmdMsg looks up commands in this table through DispatchCommand and asks the base class when no
// entry takes them. Both audio commands go to OnSaveAudio, which tells them apart by their id.
const CommandEntry<CPublicationView> CPublicationView::kCommands[] = {
    {kCmdOpenItem, kCmdOpenItem, &CPublicationView::OnOpen, &CPublicationView::OnUpdateOpen},
    {kCmdContinuousReading, kCmdContinuousReading, &CPublicationView::OnContinuousFromHere, nullptr},
    {kCmdFindNext, kCmdFindNext, &CPublicationView::OnFindNext, nullptr},
    {kCmdEditFind, kCmdEditFind, &CPublicationView::OnFind, nullptr},
    {kCmdRefresh, kCmdRefresh, &CPublicationView::OnRefresh, nullptr},
    {kCmdWhereAmI, kCmdWhereAmI, &CPublicationView::OnWhereAmI, nullptr},
    {kCmdAddBookmark, kCmdAddBookmark, &CPublicationView::OnAddBookmark, nullptr},
    {kCmdSaveLastPosition, kCmdSaveLastPosition, &CPublicationView::OnSaveLastPosition, nullptr},
    {kCmdGoToLastPosition, kCmdGoToLastPosition, &CPublicationView::OnGoToLastPosition, nullptr},
    {kCmdRemoveLastPosition, kCmdRemoveLastPosition, &CPublicationView::OnRemoveLastPosition, nullptr},
    {kCmdArchive, kCmdArchive, &CPublicationView::OnArchive, nullptr},
    {kCmdInformation, kCmdInformation, &CPublicationView::OnInformation, nullptr},
    {kCmdLibrary, kCmdLibrary, &CPublicationView::OnLibrary, nullptr},
    {kCmdContextHelp, kCmdContextHelp, &CPublicationView::OnContextHelp, nullptr},
    {kCmdChooseFont, kCmdChooseFont, &CPublicationView::OnChooseFont, nullptr},
    {kCmdSaveAudioBook, kCmdSaveAudioBook, &CPublicationView::OnSaveAudio, &CPublicationView::OnUpdateSaveAudio},
    {kCmdSaveAudioFile, kCmdSaveAudioFile, &CPublicationView::OnSaveAudio, &CPublicationView::OnUpdateSaveAudio},
    {kCmdGoToPage, kCmdGoToPage, &CPublicationView::OnGoToPage, &CPublicationView::OnUpdateGoToPage},
};

CPublicationView::CPublicationView(CDocument* document, IViewEnvironment& env, QWidget* parent)
    : CTreeViewEx(document, env, parent) {
  setObjectName(QStringLiteral("CPublicationView"));
  // The view shows the document's own model, so every view of this document works on the same
  // tree.
  SetTreeModel(&Doc()->TocModel());
  // A double click opens the item as Enter does, without going on with a search.
  connect(this, &QTreeView::doubleClicked, this, [this] { OpenSelected(false); });
}

CPublicationView::~CPublicationView() = default;

// Gives a counted reference to the reader, empty when there is no document, so the holder keeps
// the reader alive.
ReaderHolder CPublicationView::PublicationReader() { return Doc() ? Doc()->Holder() : ReaderHolder(); }

CPublicationDoc* CPublicationView::Doc() const { return dynamic_cast<CPublicationDoc*>(Document()); }

CPublicationView* CPublicationView::FromTreeWindow(QWidget* treeWindow) { return qobject_cast<CPublicationView*>(treeWindow); }

std::string CPublicationView::ControlPath() const { return Doc() ? Doc()->PathName() : std::string(); }

// Needs the document to be a CPublicationDoc; this call does not test for null.
const TocTree& CPublicationView::Tree() const { return Doc()->Toc(); }

QModelIndex CPublicationView::ItemOfNode(int node) const { return Doc()->TocModel().IndexOfNode(node); }

int CPublicationView::NodeOfItem(const QModelIndex& item) const { return Doc()->TocModel().NodeOf(item); }

void CPublicationView::OnInitialUpdate() {
  Refresh();
  // The place is chosen once the window is shown: the remembered item, else the first one.
  // Until then the tree is quiet, or the item it takes with the focus would be said first.
  SetQuiet(true);
  // Clearing the current index leaves nothing selected until RestorePlace chooses the item.
  setCurrentIndex(QModelIndex());
  // A zero-time single shot runs RestorePlace after the event loop has shown the window.
  QTimer::singleShot(0, this, [this] { RestorePlace(); });
}

// Rebuilds the table of contents from the reader, showing a progress window when the environment
// has one; it returns false when the build failed or threw, and after an exception it also closes
// the window's frame.
bool CPublicationView::Refresh() {
  CTempDlg* progress = Env().Progress();
  const QString building = LangQ(kStrTocBuilding);
  if (progress) {
    progress->SetText(building);
    progress->ShowFor(this);
  }
  // A table of contents built at once is not announced: its first item follows at once.
  bool announced = false;

  // The spoken level and the path of the last opened article are forgotten, so the next opening
  // announces its levels from the start of the new tree.
  ForgetSpokenLevel();
  openedPath_.clear();

  CPublicationDoc* doc = Doc();
  ph::CVsaValReader* reader = doc ? doc->Reader() : nullptr;
  TocTree::BuildResult result = TocTree::BuildResult::Failed;
  bool threw = false;
  QElapsedTimer clock;
  clock.start();
  // The items made so far are shown even when the build failed. The refill's burst of item
  // events is not for the helper to speak.
  {
    HelperSuppression helperQuiet(Env().AccessHelper(), this);
    doc->RefillToc([&](TocTree& tree) {
      try {
        if (reader) {
          result = tree.Build(*reader, [&](int count) {
            // The callback says go on (false) until 1200 ms have passed and a progress window
            // exists; then it restarts the clock, shows the count of articles added and returns
            // Poll's answer, which can stop the build. A three-second build updates at about 1.2 s
            // and 2.4 s.
            if (!progress || clock.elapsed() < kProgressIntervalMs) return false;
            clock.restart();
            // std::exchange gives back the old flag, so the building text is spoken only at the
            // first update and a build finished within 1200 ms is never announced.
            if (!std::exchange(announced, true)) SpeakText(building, kPriorityNormal);
            progress->SetText(QString::fromStdString(LangText(kStrTocArticlesAdded, {std::to_string(count)})), true);
            return progress->Poll();
          });
        }
      } catch (const std::exception&) {
        // The exception is only noted here and reported after the refill, so the model's reset
        // always completes and the views get the partial tree.
        threw = true;
      }
    });
  }
  if (progress) progress->CloseWindow();

  if (threw) {
    ShowInfo(Env().Prompts(), kStrTocBuildError);
    LogLine("CPV:OnRefresh TalletaVal caused exception! File %s", ControlPath().c_str());
    // The frame is closed by a queued call, after this method and its caller have returned.
    if (Frame()) QTimer::singleShot(0, Frame(), &QWidget::close);
    return false;
  }
  // Only a Failed build is told; any other result keeps the tree as built without a message.
  if (result == TocTree::BuildResult::Failed) ShowInfo(Env().Prompts(), kStrTocBuildFailed);
  // The window's title becomes the publication's subtitle.
  if (doc && reader) doc->SetTitle(QString::fromStdString(reader->Identity().subtitle));
  return result != TocTree::BuildResult::Failed;
}

void CPublicationView::RestorePlace() {
  SetQuiet(false);
  CRecentFileList* recent = Env().RecentFiles();
  // placeItem holds the entry position plus one, as OnSelChanged stores it, so 0 means no place
  // and 1 means entry 0.
  const std::optional<RecentFileEntry> place = recent ? recent->RestoreQuery(ControlPath()) : std::nullopt;
  const QModelIndex item = place && place->placeItem != 0
                               ? ItemOfNode(Tree().NodeOfEntry(static_cast<std::uint32_t>(place->placeItem - 1)))
                               : QModelIndex();
  if (!item.isValid()) {
    // A window never opens in silence: the user hears where the first Enter would go.
    if (TopLevelCount() > 0) {
      SelectItemAfterSpeech(TopLevel(0));
    } else {
      SpeakCurrentItem();
    }
    return;
  }
  // A zero position, which is what OnSelChanged stores, only selects the item; any other position
  // makes the article open and restore it.
  if (place->placePosition == 0) {
    // The notice goes first: at its higher priority it would cut the item's speech, while the
    // item waits behind it.
    SpeakText(QString::fromUtf8(kRestoredText), kPriorityNotice);
    SelectItemAfterSpeech(item);
    return;
  }
  // The article window restores the position and clears the pending restore itself.
  restoring_ = true;
  SelectQuietly(item);
  restoring_ = false;
  OpenSelected(false);
}

void CPublicationView::OnSelChanged(const QModelIndex& item) {
  const int node = NodeOfItem(item);
  CRecentFileList* recent = Env().RecentFiles();
  // Each selection change stores the item's entry position plus one with position 0, except while
  // RestorePlace selects the remembered item.
  if (!restoring_ && recent && Tree().IsValid(node)) {
    recent->UpdatePlace(ControlPath(), static_cast<std::int32_t>(Tree().Node(node).entryPos + 1), 0);
  }
  CTreeViewEx::OnSelChanged(item);
}

// Gets from rv::LevelAnnouncements what to say relative to the path of the last opened article and
// then remembers this article's path for the next call; an article with no node gives nothing and
// leaves the remembered path unchanged.
std::vector<std::u16string> CPublicationView::LevelAnnouncements(int articleNumber) {
  const int node = Tree().ArticleNode(articleNumber);
  // A negative node means the article is not in the tree.
  if (node < 0) return {};
  std::vector<std::u16string> out = rv::LevelAnnouncements(Tree(), node, openedPath_);
  openedPath_ = Tree().PathTo(node);
  return out;
}

// Each Take method hands over its value and resets it, so the article window gets it only once.
std::vector<std::u16string> CPublicationView::TakeOpenAnnouncements() { return std::exchange(openAnnouncements_, {}); }

std::optional<RVBookmark::CBookmark> CPublicationView::TakePendingBookmark() { return std::exchange(pendingBookmark_, std::nullopt); }

bool CPublicationView::TakeOpenFound() { return std::exchange(openFound_, false); }

// Selects without speaking; false when the article has no item in the tree.
bool CPublicationView::SelectArticle(int articleNumber) {
  const QModelIndex item = ItemOfNode(Tree().ArticleNode(articleNumber));
  if (!item.isValid()) return false;
  SelectQuietly(item);
  return true;
}

void CPublicationView::OpenSelected(bool continueSearch) {
  // IsBusy is set during FindNext, whose progress polling can let events run, so opening is
  // ignored then.
  if (IsBusy()) return;
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    LogLine("CPV:OnSelect Invalid tree item!");
    return;
  }
  // A branch is opened in the tree and its first child selected, rather than opening an article.
  if (IsBranch(item)) {
    expand(item);
    SelectItem(model()->index(0, 0, item));
    return;
  }
  // An item whose data is 0 names no article, so only a beep is given.
  if (ItemData(item) == 0) {
    QApplication::beep();
    return;
  }
  const int node = NodeOfItem(item);
  ph::CVsaValReader* reader = Doc() ? Doc()->Reader() : nullptr;
  if (reader && Tree().IsValid(node) && IsWorkbookArticle(*reader, Tree().Node(node))) {
    OpenWorkbookArticle(node, continueSearch);
    return;
  }
  OpenArticle(node, continueSearch);
}

// A workbook article is copied to a file named after its number, padded to eight digits (article
// 42 gives "00000042.txt"), and opened in a text-document window; searchHit chooses the mode used
// when the opening comes from a find.
void CPublicationView::OpenWorkbookArticle(int node, bool searchHit) {
  const int n = Tree().Node(node).data;
  if (!Doc()->IsValidArticle(n)) {
    ShowInfo(Env().Prompts(), kStrInvalidChoice);
    return;
  }
  std::string path;
  const std::string title = QString::fromStdU16String(Tree().Node(node).text).toStdString();
  if (!Doc()->SaveTemp(n, title, Format("%08d.txt", n), path)) return;
  if (Env().CanOpenTextDocuments()) {
    Env().OpenTextDocument(path, searchHit ? kOpenWorkbookHit : kOpenWorkbook);
  } else {
    // Without a text-document window the user at least hears where the copy is.
    StopSpeech();
    SpeakText(QString::fromStdString(path));
  }
}

bool CPublicationView::OpenArticle(int node, bool continueSearch) {
  if (!Doc() || !Tree().IsValid(node)) return false;
  const int n = Tree().Node(node).data;
  // The announcements and the found flag are set before the window is opened, so the article
  // window can take them while it initialises.
  openAnnouncements_ = LevelAnnouncements(n);
  openFound_ = continueSearch;
  ArticleRequest request;
  request.reader = Doc()->Reader();
  request.controlPath = ControlPath();
  request.articleNumber = n;
  // value1 is 1 when the opening continues a search, else 0; value2 carries this view's QWidget
  // pointer as an integer.
  request.value1 = continueSearch ? 1 : 0;
  request.value2 = reinterpret_cast<std::intptr_t>(static_cast<QWidget*>(this));
  try {
    if (Env().OpenArticleWnd(request)) return true;
    ShowInfo(Env().Prompts(), kStrArticleOpenFailed);
  } catch (const std::exception&) {
    ShowInfo(Env().Prompts(), kStrArticleOpenFailed);
    LogLine("CPV:OnSelectArticle, exception! Article %d File %s", n, ControlPath().c_str());
  }
  return false;
}

void CPublicationView::FindNext() {
  IFindDialog* find = Env().FindDialog();
  // With no remembered text the find dialog is shown first and a Cancel ends here; with a text,
  // find next goes straight on.
  if (!find || (find->FindWhat().isEmpty() && !find->ShowFind(this))) return;
  TocFindOptions options;
  options.text = find->FindWhat().toStdU16String();
  options.matchCase = find->MatchCase();
  options.searchArticles = find->SearchInArticles();

  CTempDlg* progress = Env().Progress();
  const QString searching = LangQ(kStrSearching);
  if (progress) {
    progress->SetText(searching);
    progress->ShowFor(this);
  }
  SpeakText(searching, kPriorityTocOpening);
  // The view stays busy during the search so that events run by the progress polling cannot open
  // items.
  SetBusy(true);
  // workbookHit_ is set when any workbook article tested in this search matched.
  workbookHit_ = false;
  TocFindResult found;
  bool threw = false;
  try {
    ph::CVsaValReader* reader = Doc() ? Doc()->Reader() : nullptr;
    const std::string path = ControlPath();
    QElapsedTimer clock;
    clock.start();
    found = FindNextInToc(
        Tree(), NodeOfItem(currentIndex()), options,
        [&](const TocNode& node) {
          if (reader && IsWorkbookArticle(*reader, node)) {
            // Workbook articles are searched in their workbook files, with the inverse of
            // matchCase as the flag; other articles are searched through the document.
            const bool hit = FindInWorkbookArticle(options.text, !options.matchCase, path, node.data);
            workbookHit_ = workbookHit_ || hit;
            return hit;
          }
          return Doc()->EtsiArtikkelista(node.data, options.text, options.matchCase);
        },
        [&](int n) {
          // Without a progress window the search is never stopped from here; with one, Poll is
          // asked at every step while the text changes at most every 1200 ms.
          if (!progress) return false;
          if (clock.elapsed() >= kProgressIntervalMs) {
            clock.restart();
            progress->SetText(QString::fromStdString(LangText(kStrSearchingArticle, {std::to_string(n)})), true);
          }
          return progress->Poll();
        });
  } catch (const std::exception&) {
    threw = true;
  }
  // The progress window is closed and the busy state cleared before any result is acted on, also
  // after an exception.
  if (progress) progress->CloseWindow();
  SetBusy(false);
  if (threw) {
    LogLine("CPV:OnEditFindNext, EtsiOksa2 Exception!");
    QApplication::beep();
    return;
  }
  if (const QModelIndex item = ItemOfNode(found.node); item.isValid()) {
    // A match in the article's text opens the article with the search continued in it; a match
    // only in the item's text just selects and speaks the item.
    if (found.inText) {
      SelectQuietly(item);
      OpenSelected(true);
    } else {
      SelectItem(item);
    }
    return;
  }
  // A cancelled search says nothing; in either case the focus returns to the tree and the current
  // item is spoken.
  if (!found.cancelled) ShowInfo(Env().Prompts(), kStrNotFoundLater);
  setFocus();
  SpeakCurrentItem();
}

// Runs a table-of-contents bookmark by selecting its item, or an article-position bookmark by
// opening the article, or activating it if already open, and giving it the position. Any other
// type is logged and refused.
bool CPublicationView::RunBookmark(const RVBookmark::CBookmark& record) {
  using RVBookmark::BookmarkType;
  if (!record.IsValid()) {
    ShowInfo(Env().Prompts(), kStrInvalidBookmark);
    return false;
  }
  try {
    // A failed activation is only logged; the bookmark still runs.
    Env().Activate(this);
  } catch (const std::exception&) {
    LogLine("CPV:RunBookmark, activating current frame caused exception.");
  }
  StopSpeech();
  const std::string searchText = QString::fromStdU16String(record.GetSearchText()).toStdString();
  const int n = record.GetArticleNumber();
  switch (record.GetType()) {
    case BookmarkType::TocItem: {
      // A nonzero article number finds the item by its article; zero finds it by the record's
      // search text.
      const int node = n != 0 ? Tree().ArticleNode(n) : Tree().FindText(record.GetSearchText());
      const QModelIndex item = ItemOfNode(node);
      if (!item.isValid()) {
        LogLine("CPV:RunBookmark , the search string not found: %s ", searchText.c_str());
        return false;
      }
      // With an article number, the item found must carry that same number, otherwise the bookmark
      // is refused.
      if (n != 0 && ItemData(item) != n) {
        LogLine("CPV:OnBmExecute, invalid data: %d, should be %d", ItemData(item), n);
        return false;
      }
      SelectQuietly(item);
      Env().Activate(this);
      StopSpeech();
      SpeakCurrentItem();
      return true;
    }
    case BookmarkType::ArticlePosition: {
      if (!Doc() || !Doc()->IsValidArticle(n)) {
        LogLine("CPV:RunBookmark , Article number out of the range: %d ", n);
        return false;
      }
      // An article that is already open gets activated and takes the position directly, without
      // the tree being touched.
      if (CView* open = Env().IsArticleOpen(ControlPath(), n)) {
        Env().Activate(open);
        StopSpeech();
        if (auto* target = dynamic_cast<IBookmarkPositionView*>(open)) target->ApplyBookmarkPosition(record);
        return true;
      }
      const int node = Tree().ArticleNode(n);
      const QModelIndex item = ItemOfNode(node);
      if (!item.isValid()) {
        LogLine("CPV:RunBookmark , desired article wasn't found! %s %d ", searchText.c_str(), n);
        return false;
      }
      SelectQuietly(item);
      // A selection that failed or landed elsewhere is only logged; the article is still opened.
      if (!currentIndex().isValid()) {
        LogLine("Unable to select the tree item: %d ", n);
      } else if (currentIndex() != item) {
        LogLine("The found tree item is not the same as selected!");
      }
      // The record is stored before OpenArticle so the new article window can take it while it
      // initialises; it is cleared when the opening fails.
      pendingBookmark_ = record;
      if (!OpenArticle(node, false)) {
        pendingBookmark_.reset();
        LogLine("cpv:RunBm, openin article %d failed", n);
        return false;
      }
      // The article window takes the record while it initialises; otherwise it is applied now.
      if (std::optional<RVBookmark::CBookmark> pending = TakePendingBookmark()) {
        if (auto* target = dynamic_cast<IBookmarkPositionView*>(Env().IsArticleOpen(ControlPath(), n))) {
          target->ApplyBookmarkPosition(*pending);
        }
      }
      return true;
    }
    default:
      LogLine("CPV:RunBookmark , invalid bookmark type!");
      return false;
  }
}

// ---- events and keys

bool CPublicationView::event(QEvent* e) {
  // Message 1076 from an article window: select its article's item.
  if (e->type() == kTaskDoneEvent) {
    // wParam carries the article number whose item is to be selected.
    SelectArticle(static_cast<int>(static_cast<RavikaEvent*>(e)->wParam));
    return true;
  }
  if (e->type() == kTextFinishedEvent) {
    StopSpeech();
    LogLine("rv_text_finished, cpv: Tänne ei saa tulla!");
    ShowErrorText(Env().Prompts(), QStringLiteral("Shouldn't get here!"));
    return true;
  }
  // Tab moves in the tree here, not to the next window.
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Tab and Shift+Tab without Ctrl or Alt are sent to keyPressEvent here, before the widget
    // would use them to move the focus.
    if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
        !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      keyPressEvent(k);
      return true;
    }
  }
  return CTreeViewEx::event(e);
}

void CPublicationView::keyPressEvent(QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  const QModelIndex item = currentIndex();
  // Tab moves to the next sibling, or else to the next sibling of the nearest ancestor that has
  // one; on the last child of the second section it goes to the third section, and on the tree's
  // last item nothing changes.
  if (e->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
    for (QModelIndex i = item; i.isValid(); i = i.parent()) {
      const QModelIndex next = i.siblingAtRow(i.row() + 1);
      if (next.isValid()) {
        SelectItem(next);
        break;
      }
    }
    return;
  }
  if (e->key() == Qt::Key_Backtab || (e->key() == Qt::Key_Tab && mods == Qt::ShiftModifier)) {
    if (!item.isValid()) return;
    // Shift+Tab moves to the previous sibling, or to the parent from a first child; the first
    // top-level item has neither, so nothing changes.
    const QModelIndex previous = item.row() > 0 ? item.siblingAtRow(item.row() - 1) : item.parent();
    if (previous.isValid()) SelectItem(previous);
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
    OpenSelected(false);
    return;
  }
  // Opening or closing a section with the arrows says the state it is left in, as the library
  // does; moving to another item speaks that item.
  const bool wasExpanded = item.isValid() && isExpanded(item);
  CTreeViewEx::keyPressEvent(e);
  // The state is spoken only when the key left the same item current and changed whether that
  // branch is open.
  if (item.isValid() && currentIndex() == item && IsBranch(item) && isExpanded(item) != wasExpanded) {
    StopSpeech();
    SpeakText(LangQ(isExpanded(item) ? kStrExpanded : kStrCollapsed));
  }
}

void CPublicationView::OnTopLevelBack() {
  CPublicationDoc* doc = Doc();
  // Nothing happens without a document or when its title is the library caption.
  if (!doc || doc->Title() == LangQ(kStrLibraryCaption)) return;
  // With the library window already open this window closes; otherwise the library view is
  // activated.
  if (Env().LibraryViewIfOpen()) {
    if (Frame()) Frame()->close();
    return;
  }
  Env().Activate(Env().LibraryView());
}

void CPublicationView::contextMenuEvent(QContextMenuEvent* e) {
  const auto module = CurrentLangModule();
  const LangMenu* menu = module ? module->Menu(235) : nullptr;
  if (!menu) return;
  // Only the first popup of menu 235 becomes the context menu.
  const auto popup = std::find_if(menu->items.begin(), menu->items.end(),
                                  [](const LangMenuItem& i) { return i.kind == LangMenuItem::Kind::Popup; });
  if (popup == menu->items.end()) return;
  QMenu context(this);
  // The menu is heard by its name.
  context.setTitle(QString::fromStdString(popup->text).remove(QLatin1Char('&')));
  for (const LangMenuItem& i : popup->items) {
    if (i.kind == LangMenuItem::Kind::Separator) {
      context.addSeparator();
      continue;
    }
    if (i.kind != LangMenuItem::Kind::Command) continue;
    QAction* action = context.addAction(MenuTextWithoutKey(QString::fromStdString(i.text)));
    // Each command's state is asked through OnCmdMsg with a CmdUI; the action is enabled only when
    // some handler took the command and enabled it.
    CmdUI ui(i.commandId);
    OnCmdMsg(i.commandId, &ui);
    action->setEnabled(ui.handled && ui.enabled);
    const int id = i.commandId;
    connect(action, &QAction::triggered, this, [this, id] { OnCmdMsg(id, nullptr); });
  }
  QPoint at = e->globalPos();
  // A menu opened from the keyboard appears at the bottom left of the current item instead of at
  // the event's position.
  if (e->reason() == QContextMenuEvent::Keyboard && currentIndex().isValid()) {
    at = viewport()->mapToGlobal(visualRect(currentIndex()).bottomLeft());
  }
  context.exec(at);
}

// ---- commands

void CPublicationView::OnOpen(int) { OpenSelected(false); }

// Opening is enabled only for items with article data above 0.
void CPublicationView::OnUpdateOpen(CmdUI& ui) { ui.Enable(ItemData(currentIndex()) > 0); }

void CPublicationView::OnContinuousFromHere(int) {
  Env().ReadingSession().SetContinuousMode(true);
  QModelIndex item = currentIndex();
  // Goes at most eight levels down through first children, so the opening lands on an article when
  // the nesting allows.
  for (int step = 0; IsBranch(item) && step < 8; ++step) {
    expand(item);
    item = model()->index(0, 0, item);
    SelectQuietly(item);
  }
  OpenSelected(false);
}

void CPublicationView::OnFindNext(int) { FindNext(); }

void CPublicationView::OnFind(int) {
  IFindDialog* find = Env().FindDialog();
  if (find && find->ShowFind(this)) FindNext();
}

void CPublicationView::OnRefresh(int) { Refresh(); }

void CPublicationView::OnWhereAmI(int) {
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    SpeakCurrentItem();
    return;
  }
  StopSpeech();
  const QString parent = ItemText(item.parent());
  // The location is spoken at the literal priority 100.
  Env().Speech().SpeakPriority(LocationSpeech(Doc() ? Doc()->Title().toStdU16String() : std::u16string(),
                                               parent.toStdU16String(), ItemText(item).toStdU16String()),
                                100);
}

void CPublicationView::OnAddBookmark(int) {
  using RVBookmark::CBookmark;
  const QModelIndex item = currentIndex();
  RVBookmark::CBookmarks* store = Env().Bookmarks();
  if (!item.isValid() || !store) {
    SpeakText(LangQ(kStrNothingSelected));
    return;
  }
  CBookmark record;
  record.SetType(RVBookmark::BookmarkType::TocItem);
  QString name = ItemText(item);
  // Asks the name until it is new or kept: Yes keeps a name that already exists, No asks again
  // with the last name proposed, and Cancel or any other answer ends without adding.
  for (;;) {
    CAddBookmarkDlg dlg(Env().Prompts(), name, this);
    if (Env().Prompts().Exec(dlg) != QDialog::Accepted) return;
    name = dlg.Name();
    if (!store->Exists(name.toStdU16String())) break;
    const BoxAnswer answer =
        RavikaMessageBox(Env().Prompts(), QString::fromStdString(LangText(kStrBookmarkExists, {name.toStdString()})),
                         BoxKind::YesNoCancel, BoxIcon::Question, this);
    if (answer == BoxAnswer::Yes) break;
    if (answer != BoxAnswer::No) return;
  }
  record.SetName(name.toStdU16String());
  record.SetFilePath(QString::fromStdString(ControlPath()).toStdU16String());
  record.SetArticleNumber(ItemData(item));
  record.SetSearchText(ItemText(item).toStdU16String());
  // The record is saved at once; when saving fails the failure is logged and told, and nothing is
  // spoken.
  store->Add(record);
  if (!store->Save()) {
    LogLine("cpv: Kirjanmerkkien tallennus ei onnistu.");
    ShowInfo(Env().Prompts(), kStrBookmarkSaveFailed);
    return;
  }
  SpeakText(LangQ(kStrBookmarkAdded), kPriorityNotice);
}

void CPublicationView::OnSaveLastPosition(int) {
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    SpeakText(LangQ(kStrNothingSelected));
    return;
  }
  RVBookmark::CBookmark record;
  record.SetType(RVBookmark::BookmarkType::TocItem);
  // The last-position record always carries this fixed name.
  record.SetName(u"Windows Ravika bookmark");
  record.SetSearchText(ItemText(item).toStdU16String());
  record.SetFilePath(QString::fromStdString(ControlPath()).toStdU16String());
  record.SetArticleNumber(ItemData(item));
  // Ok is spoken, OpenFailed is shown as a file-open failure, and every other status as a write
  // failure.
  switch (SaveLastPosition(ControlPath(), record)) {
    case LastPositionStatus::Ok:
      StopSpeech();
      SpeakText(LangQ(kStrLastPositionSaved));
      break;
    case LastPositionStatus::OpenFailed:
      ShowInfo(Env().Prompts(), kStrFileOpenFailed);
      break;
    default:
      ShowInfo(Env().Prompts(), kStrLastPositionWriteFailed);
      break;
  }
}

void CPublicationView::OnGoToLastPosition(int) {
  RVBookmark::CBookmark record;
  const LastPositionStatus status = ReadLastPosition(ControlPath(), record);
  if (status != LastPositionStatus::Ok) {
    TellLastPositionFailure(status);
    return;
  }
  try {
    // An exception while running the record is only logged.
    RunBookmark(record);
  } catch (const std::exception&) {
    LogLine("cpv:OnMoveToLastPosition, theApp.ExecuteBookmark caused exception.");
  }
}

void CPublicationView::OnRemoveLastPosition(int) {
  const LastPositionStatus status = RemoveLastPosition(ControlPath());
  // Ok and WriteFailed each get their own message; any other status goes to
  // TellLastPositionFailure.
  if (status == LastPositionStatus::Ok || status == LastPositionStatus::WriteFailed)
    ShowInfo(Env().Prompts(), status == LastPositionStatus::Ok ? kStrLastPositionRemoved : kStrLastPositionNotRemoved);
  else
    TellLastPositionFailure(status);
}

// OpenFailed is shown as a message box; any other status is spoken as no last position.
void CPublicationView::TellLastPositionFailure(LastPositionStatus status) {
  if (status == LastPositionStatus::OpenFailed) {
    ShowInfo(Env().Prompts(), kStrFileOpenFailed);
    return;
  }
  StopSpeech();
  SpeakText(LangQ(kStrNoLastPosition));
}

void CPublicationView::OnArchive(int) {
  const QModelIndex item = currentIndex();
  const int n = ItemData(item);
  ph::CVsaValReader* reader = Doc() ? Doc()->Reader() : nullptr;
  if (!item.isValid() || !reader || !Doc()->IsValidArticle(n)) {
    ShowInfo(Env().Prompts(), kStrChooseArticleToArchive);
    return;
  }
  // Item data counts articles from 1 while ArticleAt counts from 0, so article 1 is entry 0.
  const ph::MenuEntry* entry = reader->ArticleAt(n - 1);
  // A book's section has no text chunk of its own to archive.
  if (reader->Book() || !ph::CanArchiveArticle(*entry)) return;
  CArkistoiDlg dlg(Env().Prompts(), this);
  if (Env().Prompts().Exec(dlg) != QDialog::Accepted) return;
  std::string error;
  const bool ok = ph::ArchiveArticle(*reader, *entry, dlg.TargetPath().toStdString(), dlg.Title().toStdString(),
                                     dlg.Name().toStdString(), static_cast<std::uint16_t>(dlg.CategoryIndex() + 1), error);
  if (!ok) {
    ShowInfoText(Env().Prompts(), LangQ(kStrArticleArchiveFailed) + QStringLiteral("\n\n") + QString::fromStdString(error));
    return;
  }
  ShowInfo(Env().Prompts(), kStrArticleArchived);
  // The library tree is rebuilt only when the library window is open and supports ILibraryRefresh.
  if (auto* library = dynamic_cast<ILibraryRefresh*>(Env().LibraryViewIfOpen())) library->RebuildLibraryTree();
}

void CPublicationView::OnInformation(int) {
  ph::CVsaValReader* reader = Doc() ? Doc()->Reader() : nullptr;
  if (!reader) return;
  CTietoaDlg dlg(Env().Speech(), this);
  dlg.SetCaption(QStringLiteral("Julkaisun tiedot"));
  dlg.SetText(QString::fromStdString(PublicationInfoText(*reader)));
  Env().Prompts().Exec(dlg);
}

void CPublicationView::OnLibrary(int) { Env().Activate(Env().LibraryView()); }

void CPublicationView::OnContextHelp(int) { Env().ContextHelp(kHelpTableOfContents); }

void CPublicationView::OnChooseFont(int) {
  if (!ChooseViewFont(Env().Prompts(), this)) return;
  // When the font change was not broadcast, only this view rebuilds its font.
  if (!Env().BroadcastFontUpdate()) RebuildFont();
}

void CPublicationView::OnSaveAudio(int id) {
  // The book command exports the whole publication by its path; the other exports the current
  // item's article.
  if (id == kCmdSaveAudioBook) {
    SaveAudioBookCommand(this, Env(), ControlPath());
  } else {
    SaveArticleAudioCommand(this, Env(), Doc() ? Doc()->Reader() : nullptr, ItemData(currentIndex()));
  }
}

void CPublicationView::OnUpdateSaveAudio(CmdUI& ui) { ui.Enable(AudioExportAvailable()); }

void CPublicationView::OnGoToPage(int) {
  RVBookmark::CBookmark place;
  // The page found becomes an article-position bookmark and runs like any other bookmark.
  if (AskBookPage(this, Env(), Doc() ? Doc()->Reader() : nullptr, ControlPath(), place)) RunBookmark(place);
}

void CPublicationView::OnUpdateGoToPage(CmdUI& ui) { ui.Enable(GoToPageAvailable(Doc() ? Doc()->Reader() : nullptr)); }

bool CPublicationView::OnCmdMsg(int id, CmdUI* ui) {
  // The command table is tried first and the base class only when no table entry takes the
  // command.
  return DispatchCommand(this, kCommands, id, ui) || CTreeViewEx::OnCmdMsg(id, ui);
}

}  // namespace rv
