/*
 * Builds the fetch screen's about box: a label with the version line, a read-only text field
 * holding kFetchHelpText, and a single OK button that accepts the dialog. When the box is shown,
 * focus moves to the help field and the dialog's opening is spoken with the same version line.
 */
#include "ui/framework/dialog_opening.h"
#include "ui/net/wd_about_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>


namespace rv {

// The help text has external linkage so other code can show the same description. It is stored as
// UTF-8 and decoded with fromUtf8 below.
const char* const kFetchHelpText =
    "Julkaisujen pikahaulla haet lehtiä julkaisijan latauspalvelimelta suoraan kirjastoosi.\n\n"
    "Kirjoita Tiedosto-kenttään julkaisun nimi, palvelimen tuntema lyhenne tai tähdellä "
    "päättyvä hakusana (esimerkiksi uutiset*) ja paina Enter: nimi lisätään listaan "
    "aakkosjärjestykseen ja valitaan. Välilyönti vaihtaa listalla olevan julkaisun valinnan, "
    "Delete poistaa sen listalta.\n\n"
    "Kun Tiedosto-kenttä on tyhjä, Enter tai Hae-painike hakee kaikki valitut julkaisut. "
    "Listan pikavalikosta voit hakea vain valitun julkaisun. Haun aikana näkyy edistymisikkuna, "
    "jonka Keskeytä-painikkeella haku keskeytetään.\n\n"
    "Haetut julkaisut tallennetaan kirjaston ensimmäiseen hakukansioon, ja haun tulokset "
    "näkyvät ikkunan tulokset-kentässä. Asetuksista valitset palvelimen, automaattisen "
    "kirjautumisen, äänimerkit ja sen, korvataanko jo koneella olevat julkaisut. Sulje-painike "
    "sulkee ikkunan; Esc ei sulje sitä.";

CWDAboutDlg::CWDAboutDlg(IReadingSpeech& speech, QWidget* parent) : QDialog(parent), speech_(speech) {
  // Dialog and control numbers are carried in object names, since Qt widgets have no numeric id.
  setObjectName(QStringLiteral("dialog30005"));
  setWindowTitle(QStringLiteral("Tietoja pikahausta"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Tiedostojen pikahaku versio 1.20"), this));
  help_ = new QTextEdit(this);
  help_->setObjectName(QStringLiteral("ctrl30024"));
  help_->setReadOnly(true);
  // Keyboard selection lets the caret move through the read-only text, so it can be read line by
  // line.
  help_->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
  help_->setAccessibleName(QStringLiteral("Ohje"));
  help_->setPlainText(QString::fromUtf8(kFetchHelpText));
  layout->addWidget(help_, 1);
  // There is only an OK button, so only accepted needs a connection.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("ctrl1"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(560, 420);
}

void CWDAboutDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Focus is set after the base showEvent so the help text, not the button, has it when the
  // opening is spoken.
  help_->setFocus();
  SpeakDialogOpening(speech_, this, QStringLiteral("Tiedostojen pikahaku versio 1.20"));
}

}  // namespace rv
