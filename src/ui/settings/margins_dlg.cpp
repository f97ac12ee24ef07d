/*
 * Edits the left and right margin of one kind of text in two spin boxes bounded by the stored
 * maxima, with a box for writing them to both kinds. Values are read from the kind's named keys
 * when the dialog is built and written only on OK.
 */
#include "ui/settings/margins_dlg.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <string_view>

#include "core/lang/dialog_ids.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_keys.h"
#include "ui/framework/lang_qt.h"

namespace rv {
namespace {

// The range is 0..max and a stored value outside it is clamped, e.g. 1800 with a maximum of 1440
// shows 1440. The label's %1 is filled with the maximum.
QSpinBox* MarginBox(QFormLayout* form, QWidget* parent, const QString& label, int value, int max) {
  auto* box = new QSpinBox(parent);
  box->setRange(0, max);
  box->setValue(std::clamp(value, 0, max));
  auto* l = new QLabel(label.arg(max), parent);
  l->setBuddy(box);
  form->addRow(l, box);
  return box;
}

}  // namespace

CMarginaalitDlg::CMarginaalitDlg(std::string kind, QWidget* parent)
    : CRavikaDialog(kDlgMargins, parent), kind_(std::move(kind)) {
  if (windowTitle().isEmpty()) setWindowTitle(QStringLiteral("Marginaalit"));
  ISettingHandler* settings = Settings();
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  left_ = MarginBox(form, this,
                    LangDialogText(kDlgMargins, 201, QStringLiteral("&Vasen marginaali (twippiä, enintään %1)")),
                    GetSetting(settings, setting::kMarginLeft.Named(kind_)),
                    std::max(GetSetting(settings, setting::kMarginLeftMax), 0));
  right_ = MarginBox(form, this,
                     LangDialogText(kDlgMargins, 202, QStringLiteral("&Oikea marginaali (twippiä, enintään %1)")),
                     GetSetting(settings, setting::kMarginRight.Named(kind_)),
                     std::max(GetSetting(settings, setting::kMarginRightMax), 0));
  SetControlId(left_, 201);
  SetControlId(right_, 202);
  both_ = new QCheckBox(LangDialogText(kDlgMargins, 203, QStringLiteral("&Sama artikkeleille ja asiakirjoille")), this);
  SetControlId(both_, 203);
  layout->addLayout(form);
  layout->addWidget(both_);
  layout->addWidget(MakeOkCancel());
}

void CMarginaalitDlg::accept() {
  const bool both = both_->isChecked();
  ISettingHandler* settings = Settings();
  // With the box unticked, only the kind equal to kind_ is written; a kind_ that matches neither
  // kind writes nothing.
  for (std::string_view kind : {setting::kArticleMargins, setting::kDocumentMargins}) {
    if (!both && kind_ != kind) continue;
    PutSetting(settings, setting::kMarginLeft.Named(kind), left_->value());
    PutSetting(settings, setting::kMarginRight.Named(kind), right_->value());
  }
  CRavikaDialog::accept();
}

}  // namespace rv
