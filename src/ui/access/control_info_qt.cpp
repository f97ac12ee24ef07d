/*
 * Turns a Qt widget or a menu action into a ControlInfo record: its kind, name, role, state and
 * the text, selection, edit content or position that is spoken. DescribeWidget sets the kind with
 * WidgetKind, fills name, description, role and state from the accessible interface, then one
 * branch per widget family overrides these from the widget itself. Names fall back from the
 * accessible name to a buddy label's text, and decorated button texts are cut down to their words.
 * GroupTitle and InSelfSpeakingView walk parent widgets up to the window.
 */
#include "ui/access/control_info_qt.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QStringList>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTableView>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include "ui/framework/doc_view.h"

namespace rv {
namespace {

// Roles without a counterpart map to None, while Qt's NoRole maps to Unknown, so the two cases
// stay apart.
AccRole RoleOf(QAccessible::Role r) {
  switch (r) {
    case QAccessible::Client: return AccRole::Client;
    case QAccessible::Window: return AccRole::Window;
    case QAccessible::Dialog: return AccRole::Dialog;
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown: return AccRole::PushButton;
    case QAccessible::CheckBox: return AccRole::CheckBox;
    case QAccessible::RadioButton: return AccRole::RadioButton;
    case QAccessible::ComboBox: return AccRole::ComboBox;
    case QAccessible::EditableText: return AccRole::EditableText;
    case QAccessible::StaticText:
    case QAccessible::Paragraph: return AccRole::StaticText;
    case QAccessible::List: return AccRole::List;
    case QAccessible::ListItem: return AccRole::ListItem;
    case QAccessible::Tree: return AccRole::Tree;
    case QAccessible::TreeItem: return AccRole::TreeItem;
    case QAccessible::Table: return AccRole::Table;
    case QAccessible::MenuBar: return AccRole::MenuBar;
    case QAccessible::PopupMenu: return AccRole::PopupMenu;
    case QAccessible::MenuItem: return AccRole::MenuItem;
    case QAccessible::ScrollBar: return AccRole::ScrollBar;
    case QAccessible::Slider: return AccRole::Slider;
    case QAccessible::SpinBox: return AccRole::SpinBox;
    case QAccessible::PageTabList: return AccRole::PageTabList;
    case QAccessible::PageTab: return AccRole::PageTab;
    case QAccessible::ToolBar: return AccRole::ToolBar;
    case QAccessible::ProgressBar: return AccRole::ProgressBar;
    case QAccessible::Grouping: return AccRole::Grouping;
    case QAccessible::NoRole: return AccRole::Unknown;
    default: return AccRole::None;
  }
}

AccState StateOf(const QAccessible::State& s) {
  AccState out;
  out.checked = s.checked;
  out.expanded = s.expanded;
  out.collapsed = s.collapsed;
  out.unavailable = s.disabled;
  return out;
}

// True when any character is a letter or a digit; an empty string or one made only of punctuation
// has no words.
bool HasWords(const QString& text) {
  for (const QChar ch : text) {
    if (ch.isLetterOrNumber()) return true;
  }
  return false;
}

// A control's text as it is said: symbols standing beside the words (">" pointing at a list,
// "..." promising a dialog) are for the eye and would be read out as words of their own.
QString WordsOnly(const QString& text) {
  QStringList words;
  for (QString word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    while (!word.isEmpty() && (word.endsWith(QLatin1Char('.')) || word.endsWith(QChar(0x2026)))) word.chop(1);
    if (HasWords(word)) words << word;
  }
  // If every word was dropped, as for "...", the original text is kept so the control is not left
  // without text.
  return words.isEmpty() ? text : words.join(QLatin1Char(' '));
}

QString Plain(QString text) {
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\r'));
  return text;
}

void DescribeEdit(QWidget* w, ControlInfo& c) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    // Any echo mode other than Normal counts as a password field, and its text and selection are
    // left empty.
    c.edit.password = line->echoMode() != QLineEdit::Normal;
    if (c.edit.password) return;
    c.edit.text = Wide(line->text());
    c.edit.currentLine = c.edit.text;
    c.edit.selectedText = Wide(line->selectedText());
    return;
  }
  QTextCursor cursor;
  if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
    c.edit.text = Wide(Plain(plain->toPlainText()));
    c.edit.readOnly = plain->isReadOnly();
    cursor = plain->textCursor();
  } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
    c.edit.text = Wide(Plain(rich->toPlainText()));
    c.edit.readOnly = rich->isReadOnly();
    cursor = rich->textCursor();
  }
  // Only the plain and rich editors reach this point; currentLine is the text of the block that
  // holds the cursor, not the whole text.
  c.edit.multiLine = true;
  c.edit.currentLine = Wide(cursor.block().text());
  c.edit.selectedText = Wide(Plain(cursor.selectedText()));
}

QString BuddyText(const QWidget* w) {
  // Labels are checked across the whole top-level window, and the first matching one gives the
  // name with its mnemonic '&' signs removed.
  for (const QLabel* label : w->window()->findChildren<QLabel*>()) {
    // A label may name a field that hands its focus on to the list beside it (the font
    // dialog's family, style and size).
    const QWidget* buddy = label->buddy();
    if (buddy && (buddy == w || buddy->focusProxy() == w)) return label->text().remove(QLatin1Char('&'));
  }
  return QString();
}

// The words of a control's own: its accessible name, else its label's.
void DescribeCurrentItem(QAbstractItemView* view, ControlInfo& c) {
  // A list is named by its label and says its item after it; a tree item is its own name.
  if (c.kind == ControlKind::ListBox) {
    c.name = Wide(OwnName(view));
    c.role = AccRole::List;
  }
  const QModelIndex index = view->currentIndex();
  c.hasSelection = index.isValid();
  // With no current item, trees and list views keep the name and role taken from the accessible
  // interface.
  if (!index.isValid()) return;
  const QString text = index.data(Qt::DisplayRole).toString();
  c.selectionText = Wide(text);
  c.selectionRow = index.row();
  if (c.kind == ControlKind::ListBox) {
    c.state = {};
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid()) c.state.checked = check.toInt() == Qt::Checked;
    return;
  }
  c.name = c.selectionText;
  c.role = c.kind == ControlKind::TreeView ? AccRole::TreeItem : AccRole::ListItem;
  c.state = {};
  const QVariant check = index.data(Qt::CheckStateRole);
  if (check.isValid()) c.state.checked = check.toInt() == Qt::Checked;
  if (c.kind != ControlKind::TreeView) return;
  // WidgetKind gives TreeView only to QTreeView widgets, and this static cast depends on that.
  auto* tree = static_cast<QTreeView*>(view);
  TreeItemInfo& t = c.tree;
  t.present = true;
  t.text = c.selectionText;
  t.level = 1;
  // Levels count from 1: a top-level item has an invalid parent and stays at 1, and a child of it
  // gets 2.
  for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ++t.level;
  t.hasChildren = view->model()->hasChildren(index);
  t.expanded = t.hasChildren && tree->isExpanded(index);
  // checkImage is 0 without a check state, 2 when checked and 1 otherwise, so a partly checked
  // item also gives 1.
  t.checkImage = check.isValid() ? (check.toInt() == Qt::Checked ? 2 : 1) : 0;
  // Expanded and collapsed are set only for items with children, so a leaf reports neither.
  c.state.expanded = t.hasChildren && t.expanded;
  c.state.collapsed = t.hasChildren && !t.expanded;
}

}  // namespace

QString OwnName(const QWidget* w) {
  const QString own = w->accessibleName();
  return own.isEmpty() ? BuddyText(w) : own;
}

ControlKind WidgetKind(const QWidget* w) {
  if (!w) return ControlKind::Other;
  // The Silent test must come first, because the tool tip label, matched by its class name, is
  // also a QLabel and would otherwise be StaticText.
  if (qobject_cast<const QStatusBar*>(w) || qobject_cast<const QMdiArea*>(w) || qobject_cast<const QMainWindow*>(w) ||
      qobject_cast<const QMdiSubWindow*>(w) || w->inherits("QTipLabel")) {
    return ControlKind::Silent;
  }
  if (qobject_cast<const QTreeView*>(w)) return ControlKind::TreeView;
  if (qobject_cast<const QTableView*>(w)) return ControlKind::ListView;
  if (qobject_cast<const QListView*>(w)) return ControlKind::ListBox;
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w)) return ControlKind::Edit;
  if (qobject_cast<const QTextEdit*>(w)) return ControlKind::RichEdit;
  // A tool button counts as a toolbar button only when its direct parent is a toolbar; anywhere
  // else it falls through to Button.
  if (qobject_cast<const QToolButton*>(w) && qobject_cast<const QToolBar*>(w->parentWidget())) {
    return ControlKind::ToolbarButton;
  }
  if (qobject_cast<const QAbstractButton*>(w)) return ControlKind::Button;
  if (qobject_cast<const QComboBox*>(w)) return ControlKind::ComboBox;
  if (qobject_cast<const QAbstractSlider*>(w)) return ControlKind::ScrollBar;
  if (qobject_cast<const QLabel*>(w)) return ControlKind::StaticText;
  if (qobject_cast<const QMenu*>(w) || qobject_cast<const QMenuBar*>(w)) return ControlKind::Menu;
  return ControlKind::Other;
}

bool InSelfSpeakingView(const QWidget* w) {
  // The walk stops at the first top-level window, so a dialog opened over a document view does not
  // count as being inside it.
  for (; w; w = w->parentWidget()) {
    if (dynamic_cast<const CView*>(w)) return true;
    if (w->isWindow()) return false;
  }
  return false;
}

ControlInfo DescribeWidget(QWidget* w) {
  ControlInfo c;
  if (!w) {
    c.exists = false;
    return c;
  }
  c.kind = WidgetKind(w);
  c.windowTitle = Wide(w->window()->windowTitle());
  if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
    c.name = Wide(a->text(QAccessible::Name));
    c.description = Wide(a->text(QAccessible::Description));
    c.role = RoleOf(a->role());
    c.state = StateOf(a->state());
  }
  if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    c.text = Wide(WordsOnly(button->text()));
    // A button showing only an icon or a symbol is said by its name or its tool tip.
    if (!HasWords(button->text())) {
      QString words = button->accessibleName();
      if (!HasWords(words)) words = button->toolTip();
      if (HasWords(words)) c.text = Wide(words);
    }
    // A button with no accessible name is named by its chosen text, with '&' signs removed.
    if (c.name.empty()) c.name = Wide(QString::fromStdU16String(c.text).remove(QLatin1Char('&')));
    c.checkable = qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || button->isCheckable();
    c.checked = button->isChecked();
    if (auto* box = qobject_cast<QCheckBox*>(w)) c.indeterminate = box->checkState() == Qt::PartiallyChecked;
    if (qobject_cast<QRadioButton*>(w)) c.role = AccRole::RadioButton;
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // Qt names a combo box by its selection; its name is its own or its label's.
    c.name = Wide(OwnName(combo));
    c.hasSelection = combo->currentIndex() >= 0;
    c.selectionText = Wide(combo->currentText());
    c.text = c.selectionText;
  } else if (auto* slider = qobject_cast<QAbstractSlider*>(w)) {
    // Position and maximum are shifted so that the range starts at 0: minimum 10, maximum 50 and
    // value 30 give position 20 and maximum 40.
    c.position = slider->value() - slider->minimum();
    c.maximum = slider->maximum() - slider->minimum();
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    c.text = Wide(label->text());
  } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
    DescribeCurrentItem(view, c);
  } else if (c.kind == ControlKind::Edit || c.kind == ControlKind::RichEdit) {
    DescribeEdit(w, c);
  } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
    c.role = AccRole::PageTabList;
    if (tabs->currentIndex() >= 0) c.name = Wide(tabs->tabText(tabs->currentIndex()).remove(QLatin1Char('&')));
  } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) {
    // WidgetKind has no case for spin boxes, so they arrive as Other and are changed to Edit here;
    // the name falls back to the spin box's own name or its label's.
    c.kind = ControlKind::Edit;
    if (c.name.empty()) c.name = Wide(OwnName(spin));
    c.edit.text = Wide(spin->text());
    c.edit.currentLine = c.edit.text;
  }
  return c;
}

QString GroupTitle(const QWidget* w) {
  // Walks outward from the parent, stopping before the window, and returns the nearest group box
  // with a non-empty title, without its '&' signs.
  for (const QWidget* p = w ? w->parentWidget() : nullptr; p && !p->isWindow(); p = p->parentWidget()) {
    if (auto* group = qobject_cast<const QGroupBox*>(p); group && !group->title().isEmpty()) {
      return QString(group->title()).remove(QLatin1Char('&'));
    }
  }
  return QString();
}

ControlInfo DescribeMenuItem(const QAction* action, bool inMenuBar) {
  ControlInfo c;
  // Items of the menu bar get kind Other and items of a popup menu get kind Menu; a null action
  // keeps only that kind and the MenuItem role.
  c.kind = inMenuBar ? ControlKind::Other : ControlKind::Menu;
  c.role = AccRole::MenuItem;
  if (!action) return c;
  QString text = action->text();
  // Text after a tab is the shortcut and is cut, so "&Open\tCtrl+O" becomes "Open" once the '&' is
  // removed below.
  if (const int tab = text.indexOf(QLatin1Char('\t')); tab >= 0) text.truncate(tab);
  c.name = Wide(text.remove(QLatin1Char('&')));
  c.state.checked = action->isCheckable() && action->isChecked();
  c.state.unavailable = !action->isEnabled();
  return c;
}

}  // namespace rv
