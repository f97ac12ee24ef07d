/*
 * Implements the fetch screen, whose tree of checkable names is the working list. On the first
 * show the list is loaded from the list file when the settings say to remember it. OnAdd inserts
 * through a CFetchList built from the tree, so the position follows its Add, and Run hands the
 * ticked or current names to FetchSelected with a CHakuHost that lives only for the run. running_
 * blocks closing, the context menu and a second run while FetchSelected is working. Afterwards the
 * results are shown and spoken, the end sound is played, the saved count is summed and the list is
 * written back when remembering is on.
 */
#include "ui/framework/dialog_opening.h"
#include "ui/net/haku_ruutu.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <cerrno>

#include "core/base/format.h"
#include "core/log/log.h"
#include "core/net/fetch_run.h"
#include "core/net/fetch_settings.h"
#include "core/net/fetch_texts.h"
#include "core/speech/audio_output.h"
#include "core/speech/speech_functions.h"
#include "core/speech/speech_priority.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/framework/speak_qt.h"
#include "ui/net/asetukset_dlg.h"
#include "ui/net/haku_host.h"
#include "ui/net/wd_about_dlg.h"

namespace rv {

namespace {

// Item data role that holds the check state last seen, so OnItemChanged can tell a real check
// change from other item changes that also fire itemChanged.
constexpr int kCheckRole = Qt::UserRole + 1;
const QString kTitle = QStringLiteral("JULKAISUJEN PIKAHAKU");

QString FetchQ(int id) { return QString::fromUtf8(FetchText(id)); }

}  // namespace

CHakuRuutu::CHakuRuutu(IPrompts& prompts, QWidget* parent, std::function<void(bool active)> activation)
    : QDialog(parent), prompts_(prompts), activation_(std::move(activation)) {
  setObjectName(activation_ ? QStringLiteral("dialog30009") : QStringLiteral("dialog30008"));
  setWindowTitle(kTitle);
  auto* grid = new QGridLayout(this);

  auto* nameLabel = new QLabel(QStringLiteral("T&iedosto:"), this);
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("ctrl30016"));
  nameLabel->setBuddy(name_);
  add_ = new QPushButton(QStringLiteral("&Lisää listaan >"), this);
  add_->setObjectName(QStringLiteral("ctrl30006"));
  // Enter in the name field presses this button; with an empty field OnAdd starts the fetch
  // instead.
  add_->setDefault(true);
  connect(add_, &QPushButton::clicked, this, &CHakuRuutu::OnAdd);

  auto* treeLabel = new QLabel(QStringLiteral("Haettavat julkaisut"), this);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("ctrl30011"));
  tree_->setAccessibleName(QStringLiteral("Haettavat julkaisut"));
  tree_->setHeaderHidden(true);
  tree_->setRootIsDecorated(false);
  tree_->setSelectionBehavior(QAbstractItemView::SelectRows);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  treeLabel->setBuddy(tree_);
  connect(tree_, &QTreeWidget::itemChanged, this, &CHakuRuutu::OnItemChanged);
  connect(tree_, &QWidget::customContextMenuRequested, this, &CHakuRuutu::ShowTreeMenu);
  // Delete on the list removes the selected entry.
  tree_->installEventFilter(this);

  auto* clear = new QPushButton(QStringLiteral("T&yhjennä"), this);
  clear->setObjectName(QStringLiteral("ctrl30009"));
  // No other button becomes the default when it gets the focus, so Enter keeps going to "&Lisää
  // listaan >".
  clear->setAutoDefault(false);
  connect(clear, &QPushButton::clicked, this, &CHakuRuutu::OnClear);
  fetch_ = new QPushButton(QStringLiteral("&Hae"), this);
  fetch_->setObjectName(QStringLiteral("ctrl1"));
  fetch_->setAutoDefault(false);
  connect(fetch_, &QPushButton::clicked, this, &CHakuRuutu::OnFetchChecked);

  auto* resultsLabel = new QLabel(QStringLiteral("&Tulokset:"), this);
  results_ = new QPlainTextEdit(this);
  results_->setObjectName(QStringLiteral("ctrl30015"));
  results_->setReadOnly(true);
  results_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  results_->setAccessibleName(QStringLiteral("Tulokset"));
  resultsLabel->setBuddy(results_);

  auto* close = new QPushButton(QStringLiteral("&Sulje"), this);
  close->setObjectName(QStringLiteral("ctrl2"));
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &CHakuRuutu::OnClose);
  auto* settings = new QPushButton(QStringLiteral("As&etukset"), this);
  settings->setObjectName(QStringLiteral("ctrl30025"));
  settings->setAutoDefault(false);
  connect(settings, &QPushButton::clicked, this, &CHakuRuutu::OnSettings);
  // The action is added to the dialog itself, so F1 opens the about dialog wherever the focus is
  // in the screen.
  auto* about = new QAction(this);
  about->setShortcut(QKeySequence(Qt::Key_F1));
  connect(about, &QAction::triggered, this, &CHakuRuutu::OnAbout);
  addAction(about);

  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(name_, 1, 0);
  grid->addWidget(add_, 1, 1);
  grid->addWidget(treeLabel, 0, 2);
  // The list spans rows 1 to 4 of column 2, beside the name field and the three buttons in column
  // 1; the results below span all three columns.
  grid->addWidget(tree_, 1, 2, 4, 1);
  grid->addWidget(clear, 2, 1);
  grid->addWidget(fetch_, 3, 1);
  grid->addWidget(resultsLabel, 5, 0);
  grid->addWidget(results_, 6, 0, 1, 3);
  grid->addWidget(close, 7, 1);
  grid->addWidget(settings, 7, 2, Qt::AlignRight);
  setTabOrder(name_, add_);
  setTabOrder(add_, tree_);
  setTabOrder(tree_, clear);
  setTabOrder(clear, fetch_);
  setTabOrder(fetch_, results_);
  setTabOrder(results_, close);
  setTabOrder(close, settings);
  resize(720, 520);
}

CHakuRuutu::~CHakuRuutu() = default;

// The loading runs only on the first show; opened_ keeps a later show from reloading the list and
// reading the dialog's opening again.
void CHakuRuutu::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (opened_) return;
  opened_ = true;
  SpeakDialogOpening(prompts_.Speech(), this, QString());
  const CRavikaReg reg;
  userFolder_ = reg.GetUserFolder();
  FetchRunOptions options;
  std::string message;
  // A failure to read the run options is reported but does not stop the screen; destination_ still
  // takes whatever the options hold.
  if (!ReadFetchRunOptions(options, message)) RavikaMessageBox(prompts_, QString::fromStdString(message), BoxKind::Ok, BoxIcon::Warning, this);
  destination_ = options.destinationFolder;
  if (ReadFetchSettings(reg).rememberLast) LoadList();
  UpdateFetchButton();
  // The focus starts on the first entry when the list has any, otherwise on the name field.
  if (tree_->topLevelItemCount() > 0) {
    tree_->setCurrentItem(tree_->topLevelItem(0));
    tree_->setFocus();
  } else {
    name_->setFocus();
  }
}

bool CHakuRuutu::event(QEvent* event) {
  // Every activation and deactivation reaches the callback before the normal handling; without a
  // callback the events pass straight through.
  if (activation_ && (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)) {
    activation_(event->type() == QEvent::WindowActivate);
  }
  return QDialog::event(event);
}

bool CHakuRuutu::eventFilter(QObject* watched, QEvent* event) {
  // Delete on the list is consumed here, so it removes the current entry and never reaches the
  // tree's own handling.
  if (watched == tree_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
    OnRemoveSelected();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void CHakuRuutu::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CHakuRuutu::closeEvent(QCloseEvent* event) {
  // The close is ignored and goes through OnClose, which refuses during a run and otherwise ends
  // the dialog with Accepted.
  event->ignore();
  OnClose();
}

void CHakuRuutu::LoadList() {
  CFetchList list;
  ReadFetchListFile(FetchListPath(userFolder_), ReadFetchSettings(CRavikaReg()).rememberLastSelected, list);
  // Each entry is inserted at its own index, so the tree keeps the file's order.
  for (std::size_t i = 0; i < list.Size(); ++i) AddItem(static_cast<int>(i), list.Entries()[i]);
}

void CHakuRuutu::SaveList() {
  const std::string path = FetchListPath(userFolder_);
  // A failed write is shown with the path filled in; the tree stays as it is.
  if (!WriteFetchListFile(path, ListFromTree())) {
    RavikaMessageBox(prompts_, QString::fromStdString(FormatInserts(FetchText(fetch_text::kCreateFileFailed), {path})),
                     BoxKind::Ok, BoxIcon::Error, this);
  }
}

void CHakuRuutu::AddItem(int index, const FetchListEntry& entry) {
  // Signals are blocked so that building the item does not call OnItemChanged and announce a check
  // state.
  const QSignalBlocker quiet(tree_);
  auto* item = new QTreeWidgetItem;
  item->setText(0, QString::fromStdString(entry.name));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  item->setCheckState(0, entry.checked ? Qt::Checked : Qt::Unchecked);
  // The role starts with the same state, so the first real toggle is the first difference
  // OnItemChanged sees.
  item->setData(0, kCheckRole, entry.checked);
  tree_->insertTopLevelItem(index, item);
}

CFetchList CHakuRuutu::ListFromTree() const {
  CFetchList list;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = tree_->topLevelItem(i);
    list.Append(item->text(0).toStdString(), item->checkState(0) == Qt::Checked);
  }
  return list;
}

void CHakuRuutu::UpdateFetchButton() { fetch_->setEnabled(tree_->topLevelItemCount() > 0); }

void CHakuRuutu::OnItemChanged(QTreeWidgetItem* item, int column) {
  const bool checked = item->checkState(column) == Qt::Checked;
  // A state that matches the role means some other change fired the signal. Otherwise the role is
  // updated with signals blocked, so setData does not call this slot again.
  if (item->data(0, kCheckRole).toBool() == checked) return;
  {
    const QSignalBlocker quiet(tree_);
    item->setData(0, kCheckRole, checked);
  }
  // Only the current item is announced, so a keyboard toggle speaks "Valittu" or "Ei valittu".
  if (item == tree_->currentItem()) {
    SpeakAt(prompts_.Speech(), checked ? QStringLiteral("Valittu") : QStringLiteral("Ei valittu"), kPriorityAnnouncement);
  }
}

void CHakuRuutu::OnAdd() {
  const std::string name = TrimFetchName(name_->text().toStdString());
  // A name that is empty after trimming makes the default button act as "&Hae" whenever the list
  // has entries.
  if (name.empty()) {
    if (tree_->topLevelItemCount() > 0) OnFetchChecked();
    return;
  }
  CFetchList list = ListFromTree();
  // Add on a copy built from the tree gives the insert position; a negative index means nothing is
  // inserted, and the field is cleared either way.
  const int index = list.Add(name);
  name_->clear();
  if (index < 0) return;
  AddItem(index, list.Entries()[static_cast<std::size_t>(index)]);
  // The first entry becomes current, so the context menu and OnFetchSelected have an item to work
  // on.
  if (tree_->topLevelItemCount() == 1) tree_->setCurrentItem(tree_->topLevelItem(0));
  UpdateFetchButton();
  SpeakAt(prompts_.Speech(), QStringLiteral("%1 lisätty").arg(QString::fromStdString(name)), kPriorityAnnouncement);
}

void CHakuRuutu::OnClear() {
  // Only the screen is cleared; the list file is rewritten only after a run.
  tree_->clear();
  results_->clear();
  UpdateFetchButton();
}

void CHakuRuutu::OnFetchChecked() {
  if (tree_->topLevelItemCount() == 0) return;
  // May pass an empty vector when nothing is ticked; Run then says so in a box.
  Run(ListFromTree().CheckedNames());
}

void CHakuRuutu::OnFetchSelected() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return;
  Run({item->text(0).toStdString()});
}

void CHakuRuutu::OnRemoveSelected() {
  QTreeWidgetItem* item = tree_->currentItem();
  if (!item) return;
  // Deleting the item removes it from the tree, which may then be empty, so the fetch button is
  // checked again.
  delete item;
  UpdateFetchButton();
}

void CHakuRuutu::OnSettings() {
  CAsetuksetDlg dlg(prompts_, this);
  prompts_.Exec(dlg);
}

void CHakuRuutu::OnAbout() {
  CWDAboutDlg dlg(prompts_.Speech(), this);
  prompts_.Exec(dlg);
}

void CHakuRuutu::OnClose() {
  // Closing is refused while Run is inside FetchSelected.
  if (running_) return;
  done(QDialog::Accepted);
}

void CHakuRuutu::ShowTreeMenu(const QPoint& at) {
  // No menu during a run or without a current item, since both actions work on the current item.
  if (running_ || !tree_->currentItem()) return;
  QMenu menu(this);
  menu.addAction(QStringLiteral("&Hae tämä julkaisu..."), this, &CHakuRuutu::OnFetchSelected);
  menu.addAction(QStringLiteral("&Poista listalta"), this, &CHakuRuutu::OnRemoveSelected);
  // The request gives the point in viewport coordinates, so it is mapped from the viewport.
  menu.exec(tree_->viewport()->mapToGlobal(at));
}

void CHakuRuutu::Run(const std::vector<std::string>& names) {
  // Events pumped by the progress window can reach this screen during a run; running_ turns such a
  // call into nothing.
  if (running_) return;
  // Old results are cleared first, so an early return leaves no stale text.
  results_->clear();
  if (names.empty()) {
    RavikaMessageBox(prompts_, FetchQ(fetch_text::kNothingSelected), BoxKind::Ok, BoxIcon::Information, this);
    tree_->setFocus();
    return;
  }
  const CRavikaReg reg;
  FetchRunOptions options;
  std::string message;
  // The options are read again for each run, so changes made in the settings dialog take effect; a
  // read failure is not reported here.
  ReadFetchRunOptions(options, message);
  destination_ = options.destinationFolder;
  // The stored password goes into the options and is wiped right after the run, once the host is
  // gone.
  ReadFetchPassword(reg, options.password);
  running_ = true;
  FetchRunResult result;
  std::string boxText;
  {
    // The host lives only in this block: its destructor closes the progress window and re-enables
    // the screen before the results are shown and focused.
    CHakuHost host(prompts_, this);
    result = FetchSelected(names, options, host);
    boxText = host.LastMessage();
  }
  WipeSecret(options.password);
  running_ = false;
  // Saved counts add up over every run of this screen and are what AvaaJulkaisujenHaku returns.
  saved_ += result.saved;
  // When the run found nothing selected, the focus goes back to the list and the results, sound
  // and saving are skipped.
  if (result.nothingSelected) {
    tree_->setFocus();
    return;
  }
  results_->setPlainText(QString::fromStdString(result.results));
  QTextCursor c = results_->textCursor();
  // The cursor goes to the start so that reading begins at the top.
  c.movePosition(QTextCursor::Start);
  results_->setTextCursor(c);
  // The results are said here, whole; the focus reaching them says nothing of its own, so they
  // are neither cut by it nor said twice.
  if (!results_->hasFocus()) {
    results_->setProperty(kFocusToldProperty, true);
    results_->setFocus();
  }
  // Above the focus announcements that follow as the screen becomes active again; results
  // that only repeat the box just read out are not said twice.
  const QString said = results_->toPlainText().trimmed();
  // For example, a last box "Valmis." and results "Valmis.\n" are equal once trimmed, so nothing
  // more is said.
  if (said != QString::fromStdString(boxText).trimmed()) SpeakAt(prompts_.Speech(), said, kPriorityNotice);
  // A sound is played only when the run picked one and gave its path.
  if (result.sound != FetchEndSound::None && !result.soundPath.empty()) DefaultAudioOutput().PlayWavFile(result.soundPath);
  // The whole list, unticked entries included, is written back after each run that got this far.
  if (ReadFetchSettings(reg).rememberLast) SaveList();
}

int AvaaJulkaisujenHaku(IPrompts& prompts, QWidget* parent, std::function<void(bool active)> activation) {
  // Any std::exception from building or running the screen is logged with errno, shown as an error
  // text, and gives a count of 0.
  try {
    CHakuRuutu screen(prompts, parent, std::move(activation));
    prompts.Exec(screen);
    return screen.SavedCount();
  } catch (const std::exception& e) {
    LogLine("PWebDlg:AvaaJulkaisujenHaku exception gle %d (%s)", errno, e.what());
    ShowErrorText(prompts, QStringLiteral("Julkaisujen hakemisessa tapahtui suojausvirhe. Ohjelma on ehkä suljettava."));
    return 0;
  }
}

}  // namespace rv
