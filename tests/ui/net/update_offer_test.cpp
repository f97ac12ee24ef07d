// The update check and bulletins against the HTTPS test server's "/ravika/update.json".
#include <QPushButton>

#include <chrono>
#include <thread>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/net/rijndael.h"
#include "core/settings/ravika_reg.h"
#include "support/net_test_servers.h"
#include "support/spoken_dialog_test.h"
#include "ui/net/network_services.h"
#include "ui/net/version_dlg.h"

namespace rv {
namespace {

// Fixture in which every dialog run through prompts_ must be a CVersionDlg (the reference
// dynamic_cast throws on anything else). Each offer's text and cancel label are collected, so
// tests can count offers and compare wording without a real modal loop.
class UpdateOfferTest : public test::SpokenDialogTest {
 protected:
  void SetUp() override {
    SpokenDialogTest::SetUp();
    ASSERT_TRUE(ca_.ok());
    // The answer depends on acceptOffer_, which tests set before the check. It defaults to false,
    // so a test that never sets it declines every offer.
    prompts_.onExec = [this](QDialog& d) {
      auto& offer = dynamic_cast<CVersionDlg&>(d);
      offers_.push_back(offer.Text().toStdString());
      cancelTexts_.push_back(offer.CancelButton()->text().toStdString());
      return acceptOffer_ ? int(QDialog::Accepted) : int(QDialog::Rejected);
    };
  }
  // Serves `record` as the update record and points the settings at the server.
  void Serve(const std::string& record, const std::string& extraConfig = {}) {
    // The previous server is destroyed before the record is rewritten and a new one starts, so a
    // second Serve in the same test replaces the server rather than running two.
    server_.reset();
    const std::string file = dir_.Write("update.json", record);
    // Each server writes a port file of its own name: a stopped one's file must not be read.
    server_ = std::make_unique<test::FetchTestServer>(
        dir_, ca_, R"({"update": ")" + file + "\"" + extraConfig + "}", "fetch" + std::to_string(++servers_));
    ASSERT_NE(server_->port(), 0);
    const CRavikaReg reg(&settings_.handler());
    reg.SetText(setting::kServer, server_->Server());
    // The CA file is stored alongside the server so that the HTTPS connection to the test server
    // can be verified against the test CA.
    reg.SetText(setting::kCAFile, ca_.caFile());
  }
  std::vector<std::string> BoxTexts() {
    std::vector<std::string> out;
    for (const auto& b : prompts_.boxes) out.push_back(b.text.toStdString());
    return out;
  }

  test::TempFolder dir_;
  test::TestCa ca_{dir_};
  std::unique_ptr<test::FetchTestServer> server_;
  int servers_ = 0;
  std::vector<std::string> offers_;
  std::vector<std::string> cancelTexts_;
  bool acceptOffer_ = false;
};

// The first startup check shows the offer and stores 2.01 under kLatestUpdate. The second startup
// check, with that value stored, shows nothing, while UpdateOnRequest shows the same offer again.
TEST_F(UpdateOfferTest, OfferedOnceAutomaticallyAndAgainManually) {
  Serve(R"({"latest": "2.01", "description": "Korjauksia."})");
  {
    CNetworkServices start(prompts_);
    EXPECT_TRUE(start.StartupUpdateCheck());
  }
  ASSERT_EQ(offers_.size(), 1u);
  EXPECT_EQ(offers_[0], "Ravikaohjelmaan on saatavilla päivitys.\n\nKäytössä oleva versio: 2.00\nUusin versio: "
                        "2.01\n\nKorjauksia.");
  EXPECT_EQ(cancelTexts_[0], "&Ohita");
  EXPECT_TRUE(test::WasSpoken(log_, u"Enter päivittää, esk ohittaa päivityksen."));
  EXPECT_EQ(CRavikaReg(&settings_.handler()).GetText(setting::kLatestUpdate), "2.01");
  // The next start: no offer. The help menu's check offers it again and the program goes on.
  CNetworkServices next(prompts_);
  EXPECT_TRUE(next.StartupUpdateCheck());
  EXPECT_EQ(offers_.size(), 1u);
  EXPECT_FALSE(next.UpdateOnRequest());
  EXPECT_EQ(offers_.size(), 2u);
}

// The latest version equals the running 2.00, so the startup check stays silent. Only the manual
// check reports "up to date", and it does so in a message box rather than an offer dialog.
TEST_F(UpdateOfferTest, NothingNewellySaysUpToDateOnlyWhenAsked) {
  Serve(R"({"latest": "2.00"})");
  CNetworkServices services(prompts_);
  EXPECT_TRUE(services.StartupUpdateCheck());
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_FALSE(services.UpdateOnRequest());
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Uudempaa päivitystä ei ole. Ravikaohjelma on ajan tasalla."}));
  EXPECT_TRUE(offers_.empty());
}

// A required version equal to latest, with both a URL and a digest present, is offered as
// mandatory. Declining it makes StartupUpdateCheck return false on each of two starts, so the
// refusal is not remembered the way a skipped optional offer is.
TEST_F(UpdateOfferTest, MandatoryUpdateCancelledEndsTheProgramEveryStart) {
  Serve(R"({"latest": "2.01", "required": "2.01", "url": "https://localhost:1/setup.bin", "sha256": ")" +
        Sha256Hex("asennusohjelma") + "\"}");
  for (int start = 0; start < 2; ++start) {
    CNetworkServices services(prompts_);
    EXPECT_FALSE(services.StartupUpdateCheck());
  }
  ASSERT_EQ(offers_.size(), 2u);
  EXPECT_EQ(cancelTexts_[0], "Lopeta");
  // rfind with a start position of 0 only matches at index 0, so this checks that the offer text
  // begins with the mandatory heading.
  EXPECT_EQ(offers_[0].rfind("Ravikaohjelma on päivitettävä ennen käynnistystä.\n\n", 0), 0u);
  EXPECT_TRUE(test::WasSpoken(log_, u"lopettaa ravikaohjelman."));
}

// Such an update could never be installed: quitting would end every start for good.
TEST_F(UpdateOfferTest, MandatoryUpdateThatCannotBeInstalledSaysWhyAndGoesOn) {
  // Each case leaves out exactly one of url and sha256; `missing` is the word spliced into the
  // expected message for that case.
  struct Case {
    const char* record;
    const char* missing;
  };
  const Case cases[] = {
      {R"({"latest": "2.01", "required": "2.01", "url": "https://localhost:1/setup.bin"})", "tarkistussummaa"},
      {R"({"latest": "2.01", "required": "2.01", "sha256": "00"})", "osoitetta"},
  };
  for (const Case& c : cases) {
    prompts_.boxes.clear();
    Serve(c.record);
    const std::string text = std::string("Ravikaohjelmasta on julkaistu pakollinen päivitys 2.01, mutta "
                                         "päivitystiedoissa ei ole asennusohjelman ") +
                             c.missing +
                             ", joten päivitystä ei voi asentaa turvallisesti. Ravikaohjelma käynnistyy "
                             "käytössä olevalla versiolla 2.00.";
    // Both starts show the same message and return true. An update that cannot be installed
    // therefore neither ends the program nor is silenced after its first showing.
    for (int start = 0; start < 2; ++start) {
      CNetworkServices services(prompts_);
      EXPECT_TRUE(services.StartupUpdateCheck()) << c.record;
    }
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{text, text}));
  }
  EXPECT_TRUE(offers_.empty());
}

// The first check runs with no server configured, the second with localhost port 1. Neither shows
// a box or an offer, and no bulletin becomes available to show.
TEST_F(UpdateOfferTest, NoServerOrNoAnswerIsSilent) {
  CNetworkServices services(prompts_);
  EXPECT_TRUE(services.StartupUpdateCheck());
  CRavikaReg(&settings_.handler()).SetText(setting::kServer, "localhost:1");
  EXPECT_TRUE(services.StartupUpdateCheck());
  services.StartupBulletinCheck();
  EXPECT_TRUE(prompts_.boxes.empty());
  EXPECT_TRUE(offers_.empty());
  EXPECT_FALSE(services.CanShowBulletin());
}

// The bulletin appears automatically once; the next start skips it, but ShowBulletin still shows
// it on demand. When the server's text changes, BulletinCheckAfterFetch shows the new text, so
// "shown once" is tracked per text.
TEST_F(UpdateOfferTest, BulletinShownOncePerText) {
  Serve(R"({"bulletin": "Huoltokatko sunnuntaina."})");
  const std::string box = "SVU-Tiedote:\n\nHuoltokatko sunnuntaina.";
  {
    CNetworkServices start(prompts_);
    EXPECT_TRUE(start.StartupUpdateCheck());
    start.StartupBulletinCheck();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{box}));
  }
  CNetworkServices next(prompts_);
  EXPECT_TRUE(next.StartupUpdateCheck());
  next.StartupBulletinCheck();
  EXPECT_EQ(prompts_.boxes.size(), 1u);
  EXPECT_TRUE(next.CanShowBulletin());
  next.ShowBulletin();
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{box, box}));
  // Serve replaces the server and repoints the settings, while the existing CNetworkServices
  // object `next` is kept and performs the check after fetch.
  Serve(R"({"bulletin": "Uusi tiedote."})");
  next.BulletinCheckAfterFetch();
  EXPECT_EQ(BoxTexts().back(), "SVU-Tiedote:\n\nUusi tiedote.");
}

// Variant in which the update record points at a shell script served by the same test server. When
// run, the script writes its first argument to marker_, showing whether the installer was started
// and with what.
class InstallerOfferTest : public UpdateOfferTest {
 protected:
  // An installer that notes its arguments in `marker_`.
  void ServeInstaller(const std::string& digest) {
    // printf '%s\n' writes exactly the first argument plus one newline, which is what the marker
    // check compares against.
    const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" > '" + marker_ + "'\n";
    const std::string file = dir_.Write("setup.sh", script);
    Serve("{}", R"(, "files": {"setup.sh": ")" + file + "\"}");
    // The record names the server's own port, known once it runs; the file is read per request.
    dir_.Write("update.json", R"({"latest": "2.01", "url": ")" + server_->Base() + R"(/files/setup.sh", "sha256": ")" +
                                  (digest.empty() ? Sha256Hex(script) : digest) + "\"}");
  }
  std::string marker_ = dir_ / "installer-ran.txt";
};

// With a digest that does not match, the accepted download ends in a mismatch message. The 200 ms
// pause would give a wrongly started installer time to write its marker before its absence is
// checked. No installer path is left registered for deletion either.
TEST_F(InstallerOfferTest, DigestMismatchNeverStartsTheInstaller) {
  acceptOffer_ = true;
  ServeInstaller(Sha256Hex("toinen tiedosto"));
  // The second argument is the program path that is passed on to the installer after
  // "[autoupdate]".
  CNetworkServices services(prompts_, "/opt/ravika/ravika");
  EXPECT_TRUE(services.StartupUpdateCheck());
  ASSERT_FALSE(prompts_.boxes.empty());
  EXPECT_NE(BoxTexts().back().find("tarkistussumma ei täsmää"), std::string::npos) << BoxTexts().back();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(FileExists(marker_));
  EXPECT_EQ(CRavikaReg(&settings_.handler()).GetDeleteUpdateExe(), "");
}

TEST_F(InstallerOfferTest, MatchingDigestStartsTheInstallerAndTheProgramEnds) {
  acceptOffer_ = true;
  ServeInstaller({});
  CNetworkServices services(prompts_, "/opt/ravika/ravika");
  // Here StartupUpdateCheck returns false because the installer has been started and the program
  // is to end.
  EXPECT_FALSE(services.StartupUpdateCheck());
  // The installer runs apart from the test, so the test polls until its marker appears.
  ASSERT_TRUE(test::WaitFor([&] { return FileExists(marker_); }));
  std::string args;
  ASSERT_TRUE(ReadWholeFile(marker_, args));
  EXPECT_EQ(args, "[autoupdate]/opt/ravika/ravika\n");
  const std::string installer = CRavikaReg(&settings_.handler()).GetDeleteUpdateExe();
  // The downloaded installer is registered under GetDeleteUpdateExe with a file name starting with
  // PRV; the test deletes the file itself afterwards.
  EXPECT_EQ(FileNameOf(installer).rfind("PRV", 0), 0u);
  ::unlink(installer.c_str());
}

}  // namespace
}  // namespace rv
