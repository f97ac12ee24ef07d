// The fetch screen "JULKAISUJEN PIKAHAKU": the list of names to fetch with their check boxes, the
// name field, the results of the last run, and the run itself over the ticked entries (or the
// selected one) with the progress window. Escape does not close it; "&Sulje" does.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "core/net/fetch_list.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace rv {

class IPrompts;

class CHakuRuutu : public QDialog {
  Q_OBJECT
 public:
  // With an activation callback (the fetch-only start mode) the screen is dialog 30009 and the
  // callback hears every activation change.
  // Boxes and the dialogs it opens are shown through `prompts`.
  explicit CHakuRuutu(IPrompts& prompts, QWidget* parent = nullptr, std::function<void(bool active)> activation = {});
  ~CHakuRuutu() override;

  // Publications saved while the screen was open.
  int SavedCount() const { return saved_; }
  const std::string& DestinationFolder() const { return destination_; }

  // The controls and commands, by their ids.
  QLineEdit* NameField() const { return name_; }         // 30016
  QTreeWidget* Tree() const { return tree_; }            // 30011
  QPlainTextEdit* Results() const { return results_; }   // 30015
  QPushButton* FetchButton() const { return fetch_; }    // 1
  void OnAdd();           // 30006, the default button
  void OnClear();         // 30009
  void OnFetchChecked();  // 1
  void OnFetchSelected(); // 30202
  void OnRemoveSelected();// 30203, 30205
  void OnSettings();      // 30025, 30200
  void OnAbout();         // 57664
  void OnClose();         // 2, 57665

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // The window's close button closes as "&Sulje" does.
  void closeEvent(QCloseEvent* event) override;
  // Escape does nothing.
  void reject() override {}

 private:
  void LoadList();
  void SaveList();
  void AddItem(int index, const FetchListEntry& entry);
  CFetchList ListFromTree() const;
  void Run(const std::vector<std::string>& names);
  void UpdateFetchButton();
  void OnItemChanged(QTreeWidgetItem* item, int column);
  void ShowTreeMenu(const QPoint& at);

  IPrompts& prompts_;
  std::function<void(bool)> activation_;
  QLineEdit* name_;
  QTreeWidget* tree_;
  QPlainTextEdit* results_;
  QPushButton* add_;
  QPushButton* fetch_;
  std::string destination_;
  std::string userFolder_;
  int saved_ = 0;
  bool opened_ = false;
  bool running_ = false;
  bool closing_ = false;
};

// Opens the screen modally through `prompts`; the number of publications it saved.
int AvaaJulkaisujenHaku(IPrompts& prompts, QWidget* parent, std::function<void(bool active)> activation = {});

}  // namespace rv
