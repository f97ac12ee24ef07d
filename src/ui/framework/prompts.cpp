/*
 * Provides the program's IPrompts with Qt widgets: message boxes with Finnish button texts,
 * single-file and folder pickers, and a font dialog. Each is shown modally with exec(), and the
 * file and font dialogs are Qt's own rather than native ones. QtPrompts hands out one shared
 * instance, whose speech is DispatcherReadingSpeech().
 */
#include "ui/framework/prompts.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

#include "core/reading/dispatcher_reading_speech.h"
#include "ui/framework/own_dialogs.h"

namespace rv {
namespace {

class CQtPrompts : public IPrompts {
 public:
  BoxAnswer MessageBox(QWidget* parent, const QString& text, const QString& title, BoxKind kind,
                       BoxIcon icon) override {
    QMessageBox box(parent);
    box.setText(text);
    // An empty title still gives the box the title Ravika.
    box.setWindowTitle(title.isEmpty() ? QStringLiteral("Ravika") : title);
    switch (icon) {
      case BoxIcon::Information: box.setIcon(QMessageBox::Information); break;
      case BoxIcon::Warning: box.setIcon(QMessageBox::Warning); break;
      case BoxIcon::Error: box.setIcon(QMessageBox::Critical); break;
      case BoxIcon::Question: box.setIcon(QMessageBox::Question); break;
      // BoxIcon::None leaves the box without an icon.
      case BoxIcon::None: break;
    }
    // Finnish button texts: the user hears and sees the same words.
    auto add = [&](QMessageBox::StandardButton b, const char* text) { box.addButton(b)->setText(QString::fromUtf8(text)); };
    switch (kind) {
      case BoxKind::Ok: add(QMessageBox::Ok, "OK"); break;
      case BoxKind::OkCancel: add(QMessageBox::Ok, "OK"); add(QMessageBox::Cancel, "Peruuta"); break;
      case BoxKind::YesNoCancel:
        add(QMessageBox::Yes, "&Kyllä"); add(QMessageBox::No, "&Ei"); add(QMessageBox::Cancel, "Peruuta"); break;
      case BoxKind::YesNo: add(QMessageBox::Yes, "&Kyllä"); add(QMessageBox::No, "&Ei"); break;
      case BoxKind::RetryCancel: add(QMessageBox::Retry, "&Yritä uudelleen"); add(QMessageBox::Cancel, "Peruuta"); break;
    }
    box.exec();
    // The button the user chose is mapped back to a standard button; Cancel and anything unmatched
    // fall to the default case.
    switch (box.standardButton(box.clickedButton())) {
      case QMessageBox::Ok: return BoxAnswer::Ok;
      case QMessageBox::Yes: return BoxAnswer::Yes;
      case QMessageBox::No: return BoxAnswer::No;
      case QMessageBox::Retry: return BoxAnswer::Retry;
      // A box with OK alone answers Ok however it was closed; every other kind answers Cancel.
      default: return kind == BoxKind::Ok ? BoxAnswer::Ok : BoxAnswer::Cancel;
    }
  }

  QString OpenFileName(QWidget* parent, const QString& title, const QString& startFolder,
                       const QStringList& filters, int& filterIndex) override {
    QFileDialog dlg(parent, title, startFolder);
    // Qt's own dialog: the program's screen reader reads it, and it speaks the program's language.
    UseOwnFileDialog(dlg);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setNameFilters(filters);
    if (!filters.isEmpty()) {
      // The filterIndex is 1-based. With three filters, 2 selects filters[1], while 0 or 5 falls
      // back to the first filter.
      dlg.selectNameFilter(filters[filterIndex >= 1 && filterIndex <= filters.size() ? filterIndex - 1 : 0]);
    }
    // A cancelled dialog returns an empty string and leaves filterIndex unchanged.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    // A filter not found in the list gives indexOf -1, so filterIndex becomes 0.
    filterIndex = static_cast<int>(filters.indexOf(dlg.selectedNameFilter())) + 1;
    return dlg.selectedFiles().first();
  }

  QString ExistingFolder(QWidget* parent, const QString& title, const QString& startFolder) override {
    QFileDialog dlg(parent, title, startFolder);
    UseOwnFileDialog(dlg);
    dlg.setFileMode(QFileDialog::Directory);
    // Only folders are listed, and only an existing folder can be chosen.
    dlg.setOption(QFileDialog::ShowDirsOnly);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
  }

  bool ChooseFont(QWidget* parent, QFont& font) override {
    QFontDialog dlg(font, parent);
    UseOwnFontDialog(dlg);
    if (dlg.exec() != QDialog::Accepted) return false;
    // The caller's font is replaced only on acceptance.
    font = dlg.selectedFont();
    return true;
  }

  int Exec(QDialog& dialog) override { return dialog.exec(); }
  IReadingSpeech& Speech() override { return DispatcherReadingSpeech(); }
};

}  // namespace

IPrompts& QtPrompts() {
  // A function-local static, so one instance is made on first use and shared by every caller.
  static CQtPrompts prompts;
  return prompts;
}

}  // namespace rv
