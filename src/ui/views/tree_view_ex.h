// CTreeViewEx: the speaking tree of the table of contents and the library. It speaks the item
// the selection moves to (with its level when the level changes, arranged by the [TreeView]
// settings), speaks the current item on Space and after Home and End, stops speech when Ctrl is
// pressed alone, shows the item's place in the status pane, and handles the tree commands that
// both windows share.
//
// Using it for another tree:
//   class CRavikaView : public CTreeViewEx {
//     bool OnCmdMsg(int id, CmdUI* ui) override {
//       return DispatchCommand(this, kCommands, id, ui) || CTreeViewEx::OnCmdMsg(id, ui);
//     }
//   };
// The view shows an item model whose document holds the tree (SetTreeModel); items are model
// indexes whose text is the display role and whose data (article number, list index; 0 for a
// group) is kItemDataRole, read with ItemData. Select items the program chooses itself with
// SelectQuietly (nothing is spoken). A derived view may take over key handling by overriding
// keyPressEvent and calling HandleTreeKey for the keys it leaves to the base.
//
// Shared commands: 3044 speak the item, 3060 spell it, 3033 and 3034 a larger and a smaller
// font (spoken with message 60228), 3079 item information, 3075 item position (diagnostic).
#pragma once

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QTreeView>

#include "ui/framework/doc_view.h"
#include "ui/framework/view_environment.h"
#include "core/speech/speech_priority.h"
#include "ui/views/tree_item_roles.h"

class QKeyEvent;

namespace rv {

class CTreeViewEx : public QTreeView, public CView, public IRavikaFontUpdate {
  Q_OBJECT
 public:
  CTreeViewEx(CDocument* document, IViewEnvironment& env, QWidget* parent = nullptr);
  ~CTreeViewEx() override;

  QWidget* Widget() override { return this; }
  // Coming back to the window (a closed article, Ctrl+Tab) speaks the selected item, so the
  // user knows where the keys now act; the first activation comes with the opening's own speech.
  void OnActivateView(bool active) override;
  // What the view reaches of the program.
  IViewEnvironment& Env() const { return env_; }

  // ---- overridable steps
  // The status pane's text for the selection: "%d/%d  [%d]" and ten blanks; empty without one.
  virtual QString UpdateStatusText();
  // The selection moved to `item` (invalid: no selection); speaks it unless quiet.
  virtual void OnSelChanged(const QModelIndex& item);
  // Backspace or Escape on a top-level item; nothing by default.
  virtual void OnTopLevelBack() {}

  // ---- items
  static QString ItemText(const QModelIndex& item) { return item.data(Qt::DisplayRole).toString(); }
  static int ItemData(const QModelIndex& item) { return item.data(kItemDataRole).toInt(); }
  // 1 for a top-level item.
  static int ItemLevel(const QModelIndex& item);
  static bool IsBranch(const QModelIndex& item) { return item.isValid() && item.model()->hasChildren(item); }
  QModelIndex Selected() const { return currentIndex(); }
  int TopLevelCount() const { return model() ? model()->rowCount() : 0; }
  // Invalid when there is no such item.
  QModelIndex TopLevel(int row) const { return model() ? model()->index(row, 0) : QModelIndex(); }
  // Makes `item` current and selected without speaking it.
  void SelectQuietly(const QModelIndex& item);
  // Makes `item` current and selected; speaks it as any selection change does.
  void SelectItem(const QModelIndex& item);
  // Selects and speaks `item` after what is being said (a window's first item after the
  // welcome or a notice), where a move by the user cuts it.
  void SelectItemAfterSpeech(const QModelIndex& item);

  // ---- speaking
  // The item and its state at priority 100; message 60086 for an empty tree or no selection.
  void SpeakCurrentItem();
  void SpeakText(const QString& text, int priority = kPriorityNormal);
  void StopSpeech();
  void ForgetSpokenLevel() { lastSpokenLevel_ = -1; }
  int LastSpokenLevel() const { return lastSpokenLevel_; }

  bool IsQuiet() const { return quiet_; }
  void SetQuiet(bool on) { quiet_ = on; }
  bool IsBusy() const { return busy_; }
  void SetBusy(bool on) { busy_ = on; }

  // The "TOC Font" settings applied to the tree.
  void RebuildFont() override;

  bool OnCmdMsg(int id, CmdUI* ui) override;
  static const CommandEntry<CTreeViewEx> kCommands[];

 protected:
  // Shows `model` (held by the document) and follows its current item.
  void SetTreeModel(QAbstractItemModel* model);
  void keyPressEvent(QKeyEvent* event) override;
  // The shared keys: Space, Home, End, Backspace and Escape; Ctrl stops speech. True when taken.
  bool HandleTreeKey(QKeyEvent* event);

  void OnSpeakItem(int id);
  void OnSpeakSpell(int id);
  void OnFontStep(int id);
  void OnItemInfo(int id);
  void OnItemPosition(int id);

  // Lets the platform tree move for Home or End without speaking, then announces the item.
  void MoveAndAnnounce(QKeyEvent* event, bool home);
  void ShowStatusText();

 private:
  int activations_ = 0;
  IViewEnvironment& env_;
  int lastSpokenLevel_ = -1;
  bool quiet_ = false;
  bool keepSpeech_ = false;
  static constexpr int kSameItemMs = 300;
  QPersistentModelIndex lastSaid_;
  QElapsedTimer sinceLastSaid_;
  bool busy_ = false;
};

}  // namespace rv
