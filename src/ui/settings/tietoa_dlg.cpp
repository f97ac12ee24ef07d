/*
 * Builds the information dialog: a read-only, keyboard-selectable text box and an OK button. The
 * box is filled only at the first show, from the file when one was set and otherwise from the set
 * text. The caret then goes to the start, and the opening is spoken together with the box's first
 * line.
 */
#include "ui/framework/dialog_opening.h"
#include "core/lang/dialog_ids.h"
#include "ui/settings/tietoa_dlg.h"

#include <QDialogButtonBox>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/base/paths.h"
#include "core/base/text_convert.h"

namespace rv {

CTietoaDlg::CTietoaDlg(IReadingSpeech& speech, QWidget* parent) : CRavikaDialog(kDlgInformation, parent), speech_(speech) {
  auto* layout = new QVBoxLayout(this);
  box_ = new QTextEdit(this);
  box_->setReadOnly(true);
  box_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  SetControlId(box_, 201);
  layout->addWidget(box_, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(640, 480);
}

void CTietoaDlg::SetCaption(const QString& caption) {
  caption_ = caption;
  // An empty caption leaves the window title and the box's accessible name as they were.
  if (caption_.isEmpty()) return;
  setWindowTitle(caption_);
  box_->setAccessibleName(caption_);
}

namespace {
// "\r\n" ends one line: a text box would make two of it, and the reader would meet an empty
// line between every two.
QString OneBreakPerLine(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
}  // namespace

void CTietoaDlg::showEvent(QShowEvent* event) {
  CRavikaDialog::showEvent(event);
  // Because of opened_, a later show keeps the text and the caret where the user left them instead
  // of reloading the box.
  if (opened_) return;
  opened_ = true;
  if (!file_.isEmpty()) {
    std::string bytes;
    ReadWholeFile(file_.toStdString(), bytes);
    // The file's bytes are converted from ANSI to UTF-8 before they become a QString, and each
    // "\r\n" is then collapsed into one break.
    const QString text = OneBreakPerLine(QString::fromStdString(AnsiToUtf8(bytes)));
    // For example, a path "notes.txt" is shown as plain text, while "page.html" without asText_ is
    // parsed as HTML.
    if (asText_ || file_.contains(QLatin1String(".txt")) || file_.contains(QLatin1String(".tmp"))) {
      box_->setPlainText(text);
    } else {
      box_->setHtml(text);
    }
  } else {
    box_->setPlainText(OneBreakPerLine(text_));
  }
  // With the caret at the start, the arrows read from the top, and the line the caret sits on is
  // the line spoken below.
  QTextCursor c = box_->textCursor();
  c.movePosition(QTextCursor::Start);
  box_->setTextCursor(c);
  box_->setFocus();
  // The first block is the first paragraph, and an empty box gives an empty string.
  const QString firstLine = box_->document()->firstBlock().text();
  SpeakDialogOpening(speech_, this, firstLine);
}

}  // namespace rv
