#include "ui/views/tree_view_ex.h"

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
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/settings/tietoa_dlg.h"
#include "core/speech/speech_priority.h"
#include "core/shell/command_ids.h"
#include "core/lang/lang_ids.h"

namespace rv {
namespace {

constexpr int kDataRole = Qt::UserRole;

std::u16string Wide(const QString& s) { return s.toStdU16String(); }

bool NoModifier(const QKeyEvent* e) {
  return (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
}

}  // namespace

const CommandEntry<CTreeViewEx> CTreeViewEx::kCommands[] = {
    {kCmdSpeakItem, kCmdSpeakItem, &CTreeViewEx::OnSpeakItem, nullptr},
    {kCmdSpell, kCmdSpell, &CTreeViewEx::OnSpeakSpell, nullptr},
    {kCmdLargerFont, kCmdSmallerFont, &CTreeViewEx::OnFontStep, nullptr},
    {kCmdItemInfo, kCmdItemInfo, &CTreeViewEx::OnItemInfo, nullptr},
    {kCmdItemPosition, kCmdItemPosition, &CTreeViewEx::OnItemPosition, nullptr},
};

CTreeViewEx::CTreeViewEx(CDocument* document, IViewEnvironment& env, QWidget* parent)
    : QTreeWidget(parent), CView(document), env_(env) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* current, QTreeWidgetItem*) { OnSelChanged(current); });
  RebuildFont();
}

CTreeViewEx::~CTreeViewEx() = default;

int CTreeViewEx::ItemData(const QTreeWidgetItem* item) { return item ? item->data(0, kDataRole).toInt() : 0; }

void CTreeViewEx::SetItemData(QTreeWidgetItem* item, int data) { item->setData(0, kDataRole, data); }

int CTreeViewEx::ItemLevel(const QTreeWidgetItem* item) {
  int level = 0;
  for (const QTreeWidgetItem* i = item; i; i = i->parent()) ++level;
  return level;
}

void CTreeViewEx::SelectQuietly(QTreeWidgetItem* item) {
  const bool was = quiet_;
  quiet_ = true;
  SelectItem(item);
  quiet_ = was;
}

void CTreeViewEx::SelectItem(QTreeWidgetItem* item) {
  if (!item) return;
  setCurrentItem(item);
  item->setSelected(true);
  scrollToItem(item);
}

void CTreeViewEx::SpeakText(const QString& text, int priority) { env_.Speech().SpeakPriority(Wide(text), priority); }

void CTreeViewEx::StopSpeech() { env_.Speech().StopSpeech(); }

QString CTreeViewEx::UpdateStatusText() {
  QTreeWidgetItem* item = currentItem();
  if (!item) return QString();
  QTreeWidgetItem* parent = item->parent();
  const int position = parent ? parent->indexOfChild(item) : indexOfTopLevelItem(item);
  const int count = parent ? parent->childCount() : topLevelItemCount();
  return QString::fromStdString(TreeStatusText(position + 1, count, ItemLevel(item)));
}

void CTreeViewEx::ShowStatusText() {
  env_.SetStatusPane(1, UpdateStatusText());
}

void CTreeViewEx::OnSelChanged(QTreeWidgetItem* item) {
  ShowStatusText();
  if (quiet_) return;
  if (!item) {
    SpeakText(QString::fromStdString(LangText(kStrEmpty)));
    return;
  }
  StopSpeech();
  scrollToItem(item);
  const std::u16string text = SelectionSpeech(Wide(item->text(0)), ItemLevel(item), IsBranch(item),
                                              item->isExpanded(), lastSpokenLevel_, TreeSpeechOptions::FromSettings());
  env_.Speech().SpeakPriority(text, kPriorityNormal);
}

void CTreeViewEx::OnActivateView(bool active) {
  if (!active || ++activations_ <= 1 || !env_.Speech().IsSynthLoaded()) return;
  StopSpeech();
  SpeakCurrentItem();
}

void CTreeViewEx::SpeakCurrentItem() {
  QTreeWidgetItem* item = currentItem();
  if (topLevelItemCount() == 0 || !item) {
    SpeakText(QString::fromStdString(LangText(kStrEmpty)));
    return;
  }
  env_.Speech().SpeakPriority(CurrentItemSpeech(Wide(item->text(0)), IsBranch(item), item->isExpanded()), kPriorityNormal);
}

void CTreeViewEx::RebuildFont() {
  ViewFontDescription d;
  if (!FillLogFont(d)) return;
  QFont f(QString::fromStdString(d.face), d.pointSize);
  f.setBold(d.weight >= 700);
  f.setItalic(d.italic);
  f.setUnderline(d.underline);
  setFont(f);
}

void CTreeViewEx::MoveAndAnnounce(QKeyEvent* event, bool home) {
  const bool was = quiet_;
  quiet_ = true;
  QTreeWidget::keyPressEvent(event);
  quiet_ = was;
  QTreeWidgetItem* item = currentItem();
  if (!item) {
    SpeakCurrentItem();
    return;
  }
  StopSpeech();
  env_.Speech().SpeakPriority(HomeEndSpeech(home, Wide(item->text(0)), ItemLevel(item), IsBranch(item),
                                              item->isExpanded(), lastSpokenLevel_, TreeSpeechOptions::FromSettings()),
                                100);
}

bool CTreeViewEx::HandleTreeKey(QKeyEvent* event) {
  const int key = event->key();
  // Ctrl pressed on its own silences the program at once.
  if (key == Qt::Key_Control) {
    StopSpeech();
    return false;
  }
  if (!NoModifier(event)) return false;
  switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape: {
      QTreeWidgetItem* item = currentItem();
      if (!item) return true;
      if (!item->parent()) {
        OnTopLevelBack();
      } else {
        QTreeWidgetItem* top = item;
        while (top->parent()) top = top->parent();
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
  if (HandleTreeKey(event)) return;
  QTreeWidget::keyPressEvent(event);
}

void CTreeViewEx::OnSpeakItem(int) {
  StopSpeech();
  SpeakCurrentItem();
}

void CTreeViewEx::OnSpeakSpell(int) {
  QTreeWidgetItem* item = currentItem();
  if (!item) {
    SpeakText(QStringLiteral("Unable to get the selection!"));
    return;
  }
  StopSpeech();
  try {
    env_.Speech().SpellText(Wide(item->text(0)));
  } catch (const std::exception&) {
    LogLine("ctvEx:OnSpeakSpell, SpeakSpell caused exception gle %ld", static_cast<long>(errno));
    ShowInfo(kStrSpellFailed);
  }
}

void CTreeViewEx::OnFontStep(int id) {
  CRavikaReg reg;
  const int size = id == kCmdLargerFont ? CFontSizes::Larger(reg.GetFontSize()) : CFontSizes::Smaller(reg.GetFontSize());
  reg.SetFontSize(size);
  if (!env_.BroadcastFontUpdate()) RebuildFont();
  StopSpeech();
  SpeakText(QString::fromStdString(LangText(kStrFontSize, {std::to_string(size)})));
}

namespace {
ItemRect RectOf(QTreeWidget* tree, QTreeWidgetItem* item) {
  ItemRect r;
  const QRect rect = tree->visualItemRect(item);
  r.visible = rect.isValid() && tree->viewport()->rect().intersects(rect);
  r.top = rect.top();
  r.left = rect.left();
  r.right = rect.right() + 1;
  r.bottom = rect.bottom() + 1;
  return r;
}
}  // namespace

void CTreeViewEx::OnItemInfo(int) {
  if (topLevelItemCount() == 0) {
    SpeakText(QString::fromStdString(LangText(kStrEmpty)));
    return;
  }
  QTreeWidgetItem* item = currentItem();
  if (!item) {
    SpeakText(QString::fromStdString(LangText(kStrNothingSelected)));
    return;
  }
  const std::string text = ItemInfoText(item->text(0).toStdString(), IsBranch(item), item->isExpanded(),
                                        ItemData(item), RectOf(this, item));
  CTietoaDlg dlg(this);
  dlg.SetCaption(QStringLiteral("Kohteen tiedot"));
  dlg.SetText(QString::fromStdString(text));
  env_.Prompts().Exec(dlg);
}

void CTreeViewEx::OnItemPosition(int) {
  QTreeWidgetItem* item = currentItem();
  if (!item) {
    SpeakText(QString::fromStdString(LangText(kStrNothingSelected)));
    return;
  }
  SpeakText(QString::fromStdString(ItemPositionText(item->text(0).toStdString(), RectOf(this, item))));
}

bool CTreeViewEx::OnCmdMsg(int id, CmdUI* ui) {
  return DispatchCommand(this, kCommands, id, ui) || CView::OnCmdMsg(id, ui);
}

}  // namespace rv
