/*
 * Runs a QTreeView whose selection is spoken through the view environment's speech, with the
 * item's place shown in the status pane. Every current-item change from the selection model
 * reaches OnSelChanged, which stays silent while quiet_ is set: for moves the program makes
 * through SelectQuietly, and for Home and End, whose speech MoveAndAnnounce composes after the
 * base move. keepSpeech_ lets SelectItemAfterSpeech add the item behind what is being said instead
 * of cutting it. SetTreeModel must be called to wire the model, or no selection change is heard.
 * The shared commands go through kCommands before CView gets them.
 */
#include "ui/views/tree_view_ex.h"

#include "ui/views/core_tree_model.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <cerrno>
#include <exception>

#include "core/base/text_convert.h"
#include "core/reading/font_settings.h"
#include "core/lang/lang_text.h"
#include "core/log/log.h"
#include "core/reading/reading_speech.h"
#include "core/settings/ravika_reg.h"
#include "core/views/toc_texts.h"
#include "core/views/tree_speech.h"
#include "ui/framework/desktop_reader.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/settings/tietoa_dlg.h"
#include "core/speech/speech_priority.h"
#include "core/shell/command_ids.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

std::u16string Wide(const QString& s) { return s.toStdU16String(); }

// Only Ctrl, Alt and Shift are masked, so a key carrying only the keypad or meta modifier still
// counts as unmodified.
bool NoModifier(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
}

}  // namespace

// The larger and smaller font commands share one entry and one handler; OnFontStep tells them
// apart by the id it receives.
const CommandEntry<CTreeViewEx> CTreeViewEx::kCommands[] = {
    {kCmdSpeakItem, kCmdSpeakItem, &CTreeViewEx::OnSpeakItem, nullptr},
    {kCmdSpell, kCmdSpell, &CTreeViewEx::OnSpeakSpell, nullptr},
    {kCmdLargerFont, kCmdSmallerFont, &CTreeViewEx::OnFontStep, nullptr},
    {kCmdItemInfo, kCmdItemInfo, &CTreeViewEx::OnItemInfo, nullptr},
    {kCmdItemPosition, kCmdItemPosition, &CTreeViewEx::OnItemPosition, nullptr},
};

CTreeViewEx::CTreeViewEx(CDocument* document, IViewEnvironment& env, QWidget* parent)
    : QTreeView(parent), CView(document), env_(env) {
  setHeaderHidden(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  // The stored font settings are applied from the start, before any font update arrives.
  RebuildFont();
}

CTreeViewEx::~CTreeViewEx() = default;

void CTreeViewEx::SetTreeModel(QAbstractItemModel* model) {
  // setModel gives the view a new selection model, so the currentChanged connection below has to
  // follow it.
  setModel(model);
  // The desktop's screen reader is told each item's level and state with its name.
  if (auto* tree = dynamic_cast<CCoreTreeModel*>(model)) {
    // The model asks the view whether an item is expanded, because expansion is view state that
    // the model does not hold.
    tree->SetExpandedQuery([this](const QModelIndex& item) { return isExpanded(item); });
    // Expanding and collapsing are both passed to the model so it can report the item's changed
    // state.
    connect(this, &QTreeView::expanded, this, [tree](const QModelIndex& item) { tree->ExpansionChanged(item); });
    connect(this, &QTreeView::collapsed, this, [tree](const QModelIndex& item) { tree->ExpansionChanged(item); });
  }
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current, const QModelIndex&) { OnSelChanged(current); });
}

// Counts the item and each ancestor up to the invalid root: a top-level item gives 1, its child 2,
// an invalid index 0.
int CTreeViewEx::ItemLevel(const QModelIndex& item) {
  int level = 0;
  for (QModelIndex i = item; i.isValid(); i = i.parent()) ++level;
  return level;
}

void CTreeViewEx::SelectQuietly(const QModelIndex& item) {
  // The previous value is restored instead of false, so a quiet selection made inside another
  // quiet section does not unmute it.
  const bool was = quiet_;
  quiet_ = true;
  SelectItem(item);
  quiet_ = was;
}

void CTreeViewEx::SelectItem(const QModelIndex& item) {
  if (!item.isValid()) return;
  // Setting the current index triggers OnSelChanged through the currentChanged connection, which
  // is what speaks the item.
  setCurrentIndex(item);
  selectionModel()->select(item, QItemSelectionModel::Select);
  scrollTo(item);
}

void CTreeViewEx::SelectItemAfterSpeech(const QModelIndex& item) {
  keepSpeech_ = true;
  // The tree may have taken the item already with the focus, quietly: it is said all the same.
  if (item.isValid() && item == currentIndex()) {
    OnSelChanged(item);
  } else {
    SelectItem(item);
  }
  // Reset at once, so that later moves by the user cut speech again.
  keepSpeech_ = false;
}

void CTreeViewEx::SpeakText(const QString& text, int priority) { env_.Speech().SpeakPriority(Wide(text), priority); }

void CTreeViewEx::StopSpeech() { env_.Speech().StopSpeech(); }

QString CTreeViewEx::UpdateStatusText() {
  const QModelIndex item = currentIndex();
  if (!item.isValid()) return QString();
  // For example, the third of five children of a top-level item gives TreeStatusText(3, 5, 2).
  const int count = model()->rowCount(item.parent());
  return QString::fromStdString(TreeStatusText(item.row() + 1, count, ItemLevel(item)));
}

void CTreeViewEx::ShowStatusText() {
  env_.SetStatusPane(1, UpdateStatusText());
}

void CTreeViewEx::OnSelChanged(const QModelIndex& item) {
  // The status pane is updated even when the move is not spoken.
  ShowStatusText();
  // Beside the desktop's screen reader the move is its to say, from the item's accessible name.
  if (quiet_ || DesktopReaderSpeaks()) return;
  if (!item.isValid()) {
    SpeakText(QString::fromStdString(LangText(kStrEmpty)));
    return;
  }
  // The item taken again in the same breath (a window settling as it opens) is no news, and
  // saying it again would cut it.
  if (item == lastSaid_ && sinceLastSaid_.isValid() && sinceLastSaid_.elapsed() < kSameItemMs) return;
  lastSaid_ = item;
  sinceLastSaid_.start();
  // Under SelectItemAfterSpeech the item waits behind the current speech instead of cutting it.
  if (!keepSpeech_) StopSpeech();
  scrollTo(item);
  const std::u16string text = SelectionSpeech(Wide(ItemText(item)), ItemLevel(item), IsBranch(item),
                                              isExpanded(item), lastSpokenLevel_, TreeSpeechOptions::FromSettings());
  env_.Speech().SpeakPriority(text, kPriorityNormal);
}

void CTreeViewEx::OnActivateView(bool active) {
  // The first activation is skipped (activations_ becomes 1), and nothing is spoken until a
  // synthesizer is loaded.
  if (!active || ++activations_ <= 1 || !env_.Speech().IsSynthLoaded()) return;
  // The item cuts ordinary speech by itself; a notice of the window left is heard first.
  SpeakCurrentItem();
}

void CTreeViewEx::SpeakCurrentItem() {
  const QModelIndex item = currentIndex();
  // An empty tree and a tree with no current item get the same empty-tree message.
  if (TopLevelCount() == 0 || !item.isValid()) {
    SpeakText(QString::fromStdString(LangText(kStrEmpty)));
    return;
  }
  env_.Speech().SpeakPriority(CurrentItemSpeech(Wide(ItemText(item)), IsBranch(item), isExpanded(item)), kPriorityNormal);
}

void CTreeViewEx::RebuildFont() {
  ViewFontDescription d;
  // If the settings cannot be read, the current font is kept.
  if (!FillLogFont(d)) return;
  QFont f(QString::fromStdString(d.face), d.pointSize);
  // Weights from 700 up are bold: 400 gives a normal face, 700 a bold one.
  f.setBold(d.weight >= 700);
  f.setItalic(d.italic);
  f.setUnderline(d.underline);
  setFont(f);
}

void CTreeViewEx::MoveAndAnnounce(QKeyEvent* event, bool home) {
  const bool was = quiet_;
  // The base class moves the selection, and the resulting OnSelChanged is muted so the item is not
  // said twice.
  quiet_ = true;
  QTreeView::keyPressEvent(event);
  quiet_ = was;
  // Beside the desktop's screen reader, the move is left for it to announce.
  if (DesktopReaderSpeaks()) return;
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    SpeakCurrentItem();
    return;
  }
  StopSpeech();
  env_.Speech().SpeakPriority(HomeEndSpeech(home, Wide(ItemText(item)), ItemLevel(item), IsBranch(item),
                                              isExpanded(item), lastSpokenLevel_, TreeSpeechOptions::FromSettings()),
                                100);
}

bool CTreeViewEx::HandleTreeKey(QKeyEvent* event) {
  const int key = event->key();
  // Ctrl pressed on its own silences the program at once.
  if (key == Qt::Key_Control) {
    // Returns false so that the base class still receives the Ctrl key.
    StopSpeech();
    return false;
  }
  // Keys held with Ctrl, Alt or Shift are left to the base tree.
  if (!NoModifier(event)) return false;
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape: {
      const QModelIndex item = currentIndex();
      // With no current item the key is still taken, so the base class does nothing with it.
      if (!item.isValid()) return true;
      // A top-level item hands over to the derived view; a deeper one jumps to its top-level
      // ancestor, e.g. a level-3 item selects its level-1 grandparent, which is then spoken as any
      // selection.
      if (!item.parent().isValid()) {
        OnTopLevelBack();
      } else {
        QModelIndex top = item;
        while (top.parent().isValid()) top = top.parent();
        SelectItem(top);
      }
      return true;
    }
    case Qt::Key_Space: SpeakCurrentItem(); return true;
    case Qt::Key_Home: MoveAndAnnounce(event, true); return true;
    case Qt::Key_End: MoveAndAnnounce(event, false); return true;
    default: return false;
  }
}

void CTreeViewEx::keyPressEvent(QKeyEvent* event) {
  // Derived views that override keyPressEvent call HandleTreeKey themselves for the keys they
  // leave to the base.
  if (HandleTreeKey(event)) return;
  QTreeView::keyPressEvent(event);
}

void CTreeViewEx::OnSpeakItem(int) {
  StopSpeech();
  SpeakCurrentItem();
}

void CTreeViewEx::OnSpeakSpell(int) {
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    SpeakText(QStringLiteral("Unable to get the selection!"));
    return;
  }
  StopSpeech();
  // A failure while spelling is logged and shown to the user instead of leaving the handler.
  try {
    env_.Speech().SpellText(Wide(ItemText(item)));
  } catch (const std::exception&) {
    LogLine("ctvEx:OnSpeakSpell, SpeakSpell caused exception gle %ld", static_cast<long>(errno));
    ShowInfo(env_.Prompts(), kStrSpellFailed);
  }
}

void CTreeViewEx::OnFontStep(int id) {
  CRavikaReg reg;
  // The next size step is taken from the stored size, and the new size is written back before
  // views rebuild their fonts.
  const int size = id == kCmdLargerFont ? CFontSizes::Larger(reg.GetFontSize()) : CFontSizes::Smaller(reg.GetFontSize());
  reg.SetFontSize(size);
  // When no update is broadcast, this view rebuilds its own font so the change still shows.
  if (!env_.BroadcastFontUpdate()) RebuildFont();
  StopSpeech();
  SpeakText(QString::fromStdString(LangText(kStrFontSize, {std::to_string(size)})));
}

namespace {
// Qt's right() and bottom() are inclusive, so one is added to get exclusive edges: a
// 100-pixel-wide item at left 0 has right() 99 and gets right 100. The item counts as visible only
// when its rectangle meets the viewport.
ItemRect RectOf(QTreeView* tree, const QModelIndex& item) {
  ItemRect r;
  const QRect rect = tree->visualRect(item);
  r.visible = rect.isValid() && tree->viewport()->rect().intersects(rect);
  r.top = rect.top();
  r.left = rect.left();
  r.right = rect.right() + 1;
  r.bottom = rect.bottom() + 1;
  return r;
}
}  // namespace

void CTreeViewEx::OnItemInfo(int) {
  // An empty tree and a missing selection are reported with different messages.
  if (TopLevelCount() == 0) {
    SpeakText(QString::fromStdString(LangText(kStrEmpty)));
    return;
  }
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    SpeakText(QString::fromStdString(LangText(kStrNothingSelected)));
    return;
  }
  const std::string text = ItemInfoText(ItemText(item).toStdString(), IsBranch(item), isExpanded(item),
                                        ItemData(item), RectOf(this, item));
  // The dialog is given the speech interface and is run modally through the environment's prompts.
  CTietoaDlg dlg(Env().Speech(), this);
  dlg.SetCaption(QStringLiteral("Kohteen tiedot"));
  dlg.SetText(QString::fromStdString(text));
  env_.Prompts().Exec(dlg);
}

void CTreeViewEx::OnItemPosition(int) {
  const QModelIndex item = currentIndex();
  if (!item.isValid()) {
    SpeakText(QString::fromStdString(LangText(kStrNothingSelected)));
    return;
  }
  SpeakText(QString::fromStdString(ItemPositionText(ItemText(item).toStdString(), RectOf(this, item))));
}

bool CTreeViewEx::OnCmdMsg(int id, CmdUI* ui) {
  // The view's own commands are tried first; an id not in the table goes to CView.
  return DispatchCommand(this, kCommands, id, ui) || CView::OnCmdMsg(id, ui);
}

}  // namespace rv
