/*
 * Lays out the go-to-page dialog: a label taken from the language module under control 240, with
 * built-in text when the module has none, and a speaking edit field as the label's buddy, followed
 * by OK and Cancel.
 */
#include "ui/views/go_to_page_dlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "ui/framework/lang_qt.h"
#include "ui/settings/speaking_edit.h"

namespace rv {

namespace {
constexpr int kPageControl = 240;
}  // namespace

CGoToPageDlg::CGoToPageDlg(IReadingSpeech& speech, QWidget* parent) : CRavikaDialog(kDlgGoToPage, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(LangDialogText(kDlgGoToPage, kPageControl, QStringLiteral("&Sivu")), this);
  edit_ = new CSpeakingEdit(speech, this);
  // At most 32 characters can be typed.
  edit_->setMaxLength(32);
  SetControlId(edit_, kPageControl);
  label->setBuddy(edit_);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(MakeOkCancel());
  // The edit takes the focus as soon as the dialog is built.
  edit_->setFocus();
}

// Surrounding blanks are removed, so "  12 " gives "12" and a blank field gives an empty string.
QString CGoToPageDlg::Page() const { return edit_->text().trimmed(); }

}  // namespace rv
