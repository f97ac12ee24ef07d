/*
 * Builds the fetch settings dialog: a server field, checkboxes described by kBoxes (each tied to a
 * setting key), and two buttons that choose the success and failure sounds. The constructor reads
 * the current values from CRavikaReg. accept writes the trimmed server and every box back. A
 * chosen sound is saved as soon as it is picked, so it stays even if the dialog is cancelled. The
 * id in kBoxes links the two halves, because accept finds each box again by the object name
 * "ctrl<id>".
 */
#include "ui/framework/dialog_opening.h"
#include "ui/net/asetukset_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/net/fetch_settings.h"
#include "core/speech/audio_output.h"
#include "ui/framework/prompts.h"
#include "ui/framework/ravika_dialog.h"

namespace rv {

namespace {

// `id` gives the checkbox its object name, and `key` is the setting that the box shows and writes.
struct BoxSpec {
  int id;
  const char* text;
  const SettingKey* key;
};

const BoxSpec kBoxes[] = {
    {30022, "&Muista edelliset haut", &setting::kRememberLast},
    {30026, "&Haettujen lista oletuksena valittuna", &setting::kRememberLastSelected},
    {30023, "&Äänimerkki, kun haku on valmis", &setting::kSoundNotify},
    {30010, "&Käytä palvelimen päiväystä ja kellonaikaa", &setting::kSetTime},
    {30012, "&Kirjaudu automaattisesti", &setting::kAutoLogin},
    {30014, "Ä&lä korvaa koneella jo olevia tiedostoja", &setting::kNoReplace},
};

}  // namespace

CAsetuksetDlg::CAsetuksetDlg(IPrompts& prompts, QWidget* parent) : QDialog(parent), prompts_(prompts) {
  setObjectName(QStringLiteral("dialog30004"));
  setWindowTitle(QStringLiteral("Asetukset"));
  const CRavikaReg reg;
  auto* layout = new QVBoxLayout(this);
  // No publisher's server is built in, so the user names one here ("host" or "host:port").
  auto* form = new QFormLayout;
  server_ = new QLineEdit(QString::fromStdString(reg.GetText(setting::kServer)), this);
  server_->setObjectName(QStringLiteral("ctrlServer"));
  auto* serverLabel = new QLabel(QStringLiteral("&Palvelin:"), this);
  serverLabel->setBuddy(server_);
  form->addRow(serverLabel, server_);
  layout->addLayout(form);
  // Each box is named "ctrl<id>"; accept finds it again through Box with that same id.
  for (const BoxSpec& b : kBoxes) {
    auto* box = new QCheckBox(QString::fromUtf8(b.text), this);
    box->setObjectName(QStringLiteral("ctrl%1").arg(b.id));
    // The dialog shows an absent AutoLogin as off.
    box->setChecked(reg.GetFlag(*b.key, SettingReader::General));
    layout->addWidget(box);
  }
  auto* good = new QPushButton(QStringLiteral("&Onnistuneen latauksen ääni..."), this);
  good->setObjectName(QStringLiteral("ctrl30201"));
  connect(good, &QPushButton::clicked, this, &CAsetuksetDlg::ChooseGoodSound);
  auto* bad = new QPushButton(QStringLiteral("&Epäonnistuneen latauksen ääni..."), this);
  bad->setObjectName(QStringLiteral("ctrl30206"));
  connect(bad, &QPushButton::clicked, this, &CAsetuksetDlg::ChooseBadSound);
  layout->addWidget(good);
  layout->addWidget(bad);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  layout->addWidget(buttons);
}

// findChild returns null when no child has the name; accept relies on the constructor having made
// a box for every kBoxes entry.
QCheckBox* CAsetuksetDlg::Box(int id) const { return findChild<QCheckBox*>(QStringLiteral("ctrl%1").arg(id)); }

void CAsetuksetDlg::ChooseGoodSound() { ChooseSound(true); }

void CAsetuksetDlg::ChooseBadSound() { ChooseSound(false); }

void CAsetuksetDlg::ChooseSound(bool good) {
  const CRavikaReg reg;
  const SettingKey& key = good ? setting::kSoundFile : setting::kBadSoundFile;
  const std::string current = ResolveSoundFile(reg, reg.GetText(key));
  // The dialog starts at the stored sound resolved to a file, or at the program folder when that
  // resolves to nothing.
  const QString start = current.empty() ? QString::fromStdString(reg.GetProgramFolder()) : QString::fromStdString(current);
  int filter = 0;
  const QString chosen = prompts_.OpenFileName(this, QStringLiteral("Valitse äänitiedosto"), start,
                                               {QStringLiteral("Äänitiedostot (*.wav)")}, filter);
  if (chosen.isEmpty()) return;
  const std::string path = QFileInfo(chosen).absoluteFilePath().toStdString();
  // The path is made absolute, stored at once and played as a preview, whether the dialog later
  // ends with OK or Cancel.
  reg.SetText(key, path);
  DefaultAudioOutput().PlayWavFile(path);
}

void CAsetuksetDlg::accept() {
  const CRavikaReg reg;
  // The server text is stored trimmed, so an empty or blank field stores an empty text.
  reg.SetText(setting::kServer, server_->text().trimmed().toStdString());
  for (const BoxSpec& b : kBoxes) reg.SetFlag(*b.key, Box(b.id)->isChecked());
  QDialog::accept();
}

void CAsetuksetDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Speech announces the dialog only after the base class has shown it.
  SpeakDialogOpening(prompts_.Speech(), this, QString());
}

}  // namespace rv
