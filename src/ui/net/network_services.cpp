/*
 * Gathers the program's network actions around one stored update record. FetchRecord fetches it
 * with a timeout into record_, which the update offer and the bulletin checks then read. An update
 * goes from the record to DecideUpdate, the version dialog, a download through CUpdateDlg into a
 * temporary file, a digest check and the installer's start. The quick fetch and the publication
 * fetch both open the fetch screen.
 */
#include "ui/net/network_services.h"

#include <QCoreApplication>
#include <unistd.h>

#include "core/log/log.h"
#include "core/net/bulletin.h"
#include "core/net/update_fetch.h"
#include "core/net/update_installer.h"
#include "core/settings/ravika_reg.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/net/haku_ruutu.h"
#include "ui/net/update_dlg.h"
#include "ui/net/version_dlg.h"

namespace rv {

namespace {

constexpr int kManualUpdateTimeoutMs = 10000;

const char* const kStartNotice =
    "Päivitys on ladattu onnistuneesti. Käynnistän päivittäjän, joka käynnistää Ravikan "
    "automaattisesti päivityksen päätteeksi.\n\nPaina enter ja odota kunnes ravika käynnistyy "
    "uudestaan.\n\nJos kuulet merkkiäänen ennen ravikan käynnistymistä, näyttää päivittäjä "
    "ilmoituksen, jonka lukemiseksi tarvitaan ruudunlukijaa.";

}  // namespace

CNetworkServices::CNetworkServices(IPrompts& prompts, std::string programPath)
    : prompts_(prompts), programPath_(std::move(programPath)) {}

bool CNetworkServices::IsOnline() { return true; }

void CNetworkServices::RunQuickFetch(const std::function<void(bool active)>& activation) {
  // An empty callback is replaced by one that does nothing, so the quick fetch always opens the
  // screen in its callback mode.
  AvaaJulkaisujenHaku(prompts_, nullptr, activation ? activation : [](bool) {});
}

int CNetworkServices::FetchPublications(QWidget* parent) { return AvaaJulkaisujenHaku(prompts_, parent); }

bool CNetworkServices::FetchRecord(int timeoutMs, std::string& error) {
  UpdateRecord record;
  // record_ is replaced only on success; a failed fetch keeps any earlier record.
  if (!FetchUpdateRecord(ReadUpdateFetchOptions(timeoutMs), record, error)) return false;
  record_ = std::move(record);
  return true;
}

bool CNetworkServices::StartupUpdateCheck() {
  // No server set: nothing to ask. A server that does not answer in time is no reason to keep
  // the user waiting or to say anything.
  if (CRavikaReg().GetText(setting::kServer, SettingReader::Fetching).empty()) return true;
  std::string error;
  if (!FetchRecord(kStartupUpdateTimeoutMs, error)) {
    LogLine("UPD:StartupUpdateCheck, %s", error.c_str());
    return true;
  }
  return OfferUpdate(*record_, false);
}

bool CNetworkServices::UpdateOnRequest() {
  std::string error;
  if (!FetchRecord(kManualUpdateTimeoutMs, error)) {
    ShowErrorText(prompts_, QStringLiteral("Päivitystietojen haku epäonnistui.\n\n%1").arg(QString::fromStdString(error)));
    return false;
  }
  // Inverted: true here means the installer was started or a mandatory update was declined or
  // failed.
  return !OfferUpdate(*record_, true);
}

// False only when the installer was started, or when a mandatory update was declined or could not
// be installed; true lets the program go on.
bool CNetworkServices::OfferUpdate(const UpdateRecord& record, bool manual) {
  const CRavikaReg reg;
  const UpdateDecision d = DecideUpdate(record, reg.GetText(setting::kLatestUpdate), manual);
  if (d.kind == UpdateDecisionKind::kNone) {
    if (manual) ShowInfoText(prompts_, QStringLiteral("Uudempaa päivitystä ei ole. Ravikaohjelma on ajan tasalla."));
    return true;
  }
  if (d.kind == UpdateDecisionKind::kAlreadyOffered) return true;
  // The version is stored before the dialog shows, whatever the user answers.
  if (d.storeLatest) reg.SetText(setting::kLatestUpdate, d.version);
  const bool mandatory = d.kind == UpdateDecisionKind::kMandatory;
  // A mandatory update that can never be installed would end every start: say why and go on.
  if (mandatory && !HasVerifiableInstaller(record)) {
    ShowErrorText(prompts_, QString::fromStdString(UnverifiableMandatoryText(record)));
    return true;
  }
  CVersionDlg dlg(prompts_.Speech(), record, mandatory, nullptr, helper_);
  // Declining an optional update lets the program go on; declining a mandatory one gives false.
  if (prompts_.Exec(dlg) != QDialog::Accepted) return !mandatory;
  if (DownloadAndStartInstaller(record)) return false;
  return !mandatory;
}

bool CNetworkServices::DownloadAndStartInstaller(const UpdateRecord& record) {
  if (!record.url || record.url->empty()) {
    ShowErrorText(prompts_, QStringLiteral("Päivitystiedoissa ei ole asennusohjelman osoitetta."));
    return false;
  }
  std::string message;
  const std::string digest = record.sha256.value_or(std::string());
  // Without a digest the installer could never be run: nothing is downloaded.
  if (digest.empty()) {
    // Called with an empty path only to get its message for the missing digest.
    VerifyInstallerDigest(std::string(), digest, message);
    ShowErrorText(prompts_, QString::fromStdString(message));
    return false;
  }
  std::string path;
  if (!MakeInstallerTempFile(path, message)) {
    ShowErrorText(prompts_, QString::fromStdString(message));
    return false;
  }
  {
    CUpdateDlg dlg(prompts_, nullptr);
    // A failed or cancelled download gives false; the dialog is gone before the digest check reads
    // the file.
    if (!dlg.Run(*record.url, path)) return false;
  }
  if (!VerifyInstallerDigest(path, digest, message)) {
    ::unlink(path.c_str());
    ShowErrorText(prompts_, QString::fromStdString(message));
    return false;
  }
  ShowInfoText(prompts_, QString::fromUtf8(kStartNotice));
  // A program path given at construction is used; without one, the path of the running executable
  // is passed to the installer.
  const std::string program =
      programPath_.empty() ? QCoreApplication::applicationFilePath().toStdString() : programPath_;
  if (!StartVerifiedInstaller(CRavikaReg(), path, digest, program, message)) {
    ShowErrorText(prompts_, QString::fromStdString(message));
    return false;
  }
  return true;
}

void CNetworkServices::RunBulletinCheck(bool forced) {
  const std::optional<std::string> none;
  // Without a record no bulletin text is passed; a true result shows the bulletin's message.
  const BulletinCheck c = CheckBulletin(CRavikaReg(), record_ ? record_->bulletin : none, forced, true);
  if (c.result) RavikaMessageBox(prompts_, QString::fromStdString(BulletinMessage(c.text)), BoxKind::Ok, BoxIcon::Information);
}

void CNetworkServices::StartupBulletinCheck() { RunBulletinCheck(false); }

void CNetworkServices::BulletinCheckAfterFetch() {
  // The service's record comes anew after a run, so a bulletin sent meanwhile is seen.
  std::string error;
  // A failure here is silent, and the check then uses the earlier record, if any.
  if (!CRavikaReg().GetText(setting::kServer, SettingReader::Fetching).empty()) FetchRecord(kStartupUpdateTimeoutMs, error);
  RunBulletinCheck(false);
}

bool CNetworkServices::CanShowBulletin() {
  const std::optional<std::string> none;
  // Only the check's result is returned; nothing is shown here.
  return CheckBulletin(CRavikaReg(), record_ ? record_->bulletin : none, true, false).result;
}

void CNetworkServices::ShowBulletin() { RunBulletinCheck(true); }

}  // namespace rv
