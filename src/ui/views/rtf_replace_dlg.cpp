/*
 * Builds the find-and-replace dialog's widgets and layout, reports button presses as signals, and
 * reads back the texts and options when the window asks for them. The edits start from the shared
 * texts. Closing only emits a signal and leaves the dialog itself to the window.
 */
#include "ui/views/rtf_replace_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rv {

CRtfReplaceDlg::CRtfReplaceDlg(const SharedReplaceTexts& texts, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CRtfReplaceDlg"));
  setWindowTitle(QStringLiteral("Etsi ja korvaa"));
  setModal(false);
  // Both edits are capped at the shared texts' maximum length, so neither accepts more than the
  // shared store's limit. setMaxLength also cuts longer starting text down to that limit.
  const int maxLength = static_cast<int>(SharedReplaceTexts::kMaxLength);
  find_ = new QLineEdit(QString::fromStdU16String(texts.Find()), this);
  find_->setObjectName(QStringLiteral("FindWhat"));
  find_->setMaxLength(maxLength);
  replace_ = new QLineEdit(QString::fromStdU16String(texts.Replace()), this);
  replace_->setObjectName(QStringLiteral("ReplaceWith"));
  replace_->setMaxLength(maxLength);
  auto* form = new QFormLayout;
  auto* findLabel = new QLabel(QStringLiteral("&Etsittävä:"), this);
  findLabel->setBuddy(find_);
  auto* replaceLabel = new QLabel(QStringLiteral("Ko&rvaava:"), this);
  replaceLabel->setBuddy(replace_);
  form->addRow(findLabel, find_);
  form->addRow(replaceLabel, replace_);

  matchCase_ = new QCheckBox(QStringLiteral("&Sama kirjainkoko"), this);
  wholeWord_ = new QCheckBox(QStringLiteral("&Vain kokonaiset sanat"), this);
  auto* direction = new QGroupBox(QStringLiteral("Suunta"), this);
  up_ = new QRadioButton(QStringLiteral("&Ylös"), direction);
  down_ = new QRadioButton(QStringLiteral("&Alas"), direction);
  // Down starts checked, so a fresh dialog searches forward.
  down_->setChecked(true);
  auto* directionLayout = new QHBoxLayout(direction);
  directionLayout->addWidget(up_);
  directionLayout->addWidget(down_);

  findNext_ = new QPushButton(QStringLiteral("Etsi &seuraava"), this);
  // As the default button, Find next is pressed when Enter is hit in either edit.
  findNext_->setDefault(true);
  replaceOne_ = new QPushButton(QStringLiteral("&Korvaa"), this);
  replaceAll_ = new QPushButton(QStringLiteral("Korvaa &kaikki"), this);
  auto* close = new QPushButton(QStringLiteral("Sulje"), this);
  connect(findNext_, &QPushButton::clicked, this, &CRtfReplaceDlg::findNextRequested);
  connect(replaceOne_, &QPushButton::clicked, this, &CRtfReplaceDlg::replaceRequested);
  connect(replaceAll_, &QPushButton::clicked, this, &CRtfReplaceDlg::replaceAllRequested);
  // Sulje goes through reject, the same path Escape takes, so both emit closing.
  connect(close, &QPushButton::clicked, this, &CRtfReplaceDlg::reject);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {findNext_, replaceOne_, replaceAll_, close}) buttons->addWidget(b);
  buttons->addStretch();
  auto* left = new QVBoxLayout;
  left->addLayout(form);
  left->addWidget(matchCase_);
  left->addWidget(wholeWord_);
  left->addWidget(direction);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left);
  layout->addLayout(buttons);
}

QString CRtfReplaceDlg::FindWhat() const { return find_->text(); }
QString CRtfReplaceDlg::ReplaceWith() const { return replace_->text(); }

DocumentFindOptions CRtfReplaceDlg::Options() const {
  // The third option is true unless the up button is checked; for example, the default state with
  // down checked gives true.
  return {matchCase_->isChecked(), wholeWord_->isChecked(), !up_->isChecked()};
}

void CRtfReplaceDlg::reject() {
  // Escape and Sulje close the dialog; the window forgets it and makes a new one next time.
  emit closing();
}

}  // namespace rv
