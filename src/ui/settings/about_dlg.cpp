/*
 * Builds the about box from five labels whose texts come from the language module by control id,
 * fills the version label with the build date, and reads every label aloud each time the box is
 * shown. The ids in kTextIds fix both the display order and the spoken order.
 */
#include "ui/settings/about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "core/lang/dialog_ids.h"
#include "core/lang/lang_module.h"
#include "core/base/format.h"
#include "core/shell/shell_texts.h"
#include "ui/framework/dialog_opening.h"
#include "ui/framework/lang_qt.h"

namespace rv {

namespace {
constexpr int kTextIds[] = {229, 210, 230, 231, 232};
}

CAboutDlg::CAboutDlg(IReadingSpeech& speech, QWidget* parent) : CRavikaDialog(kDlgAbout, parent), speech_(speech) {
  auto* layout = new QVBoxLayout(this);
  for (int id : kTextIds) {
    auto* label = new QLabel(this);
    SetControlId(label, id);
    layout->addWidget(label);
  }
  int day = 0, month = 0, year = 0;
  BuildDate(day, month, year);
  const std::string version = AboutVersionText(day, month, year);
  // The version text from BuildDate is placed into the language's version string; when that string
  // yields nothing, the bare version text is shown instead.
  QString text210 = QString::fromStdString(FormatLangText(LangString(kStrVersion), {version}));
  if (text210.isEmpty()) text210 = QString::fromStdString(version);
  ControlAs<QLabel>(210)->setText(text210);
  // Label 229 falls back to the program name when the language gives it no text.
  if (ControlAs<QLabel>(229)->text().isEmpty()) ControlAs<QLabel>(229)->setText(QStringLiteral("Ravika"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

QString CAboutDlg::SpokenText() const {
  QString spoken;
  for (int id : kTextIds) spoken += ControlAs<QLabel>(id)->text() + QLatin1Char('\n');
  // Each label text ends with a newline, and the spoken text closes with the prompt to press
  // enter.
  return spoken + QStringLiteral("Paina enter");
}

void CAboutDlg::showEvent(QShowEvent* event) {
  CRavikaDialog::showEvent(event);
  SpeakDialogOpening(speech_, this, SpokenText());
}

}  // namespace rv
