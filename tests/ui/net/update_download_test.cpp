// The installer download against the HTTPS and HTTP test servers: the login the server asks
// for, a cancel while it is asked, and where the download server's login may go.
#include <QLineEdit>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <utility>

#include "core/base/paths.h"
#include "core/net/fetch_settings.h"
#include "core/settings/ravika_reg.h"
#include "support/net_test_servers.h"
#include "support/spoken_dialog_test.h"
#include "support/watchdog.h"
#include "ui/net/login_dlg.h"
#include "ui/net/update_dlg.h"

namespace rv {
namespace {

using Requests = std::vector<std::pair<std::string, bool>>;

constexpr auto kLimit = std::chrono::seconds(60);

class UpdateDownloadTest : public test::SpokenDialogTest {
 protected:
  void SetUp() override {
    SpokenDialogTest::SetUp();
    ASSERT_TRUE(ca_.ok());
    prompts_.onExec = [this](QDialog& d) {
      ++logins_;
      EXPECT_NE(qobject_cast<CLoginDlg*>(&d), nullptr);
      return onLogin_ ? onLogin_(dynamic_cast<CLoginDlg&>(d)) : int(QDialog::Rejected);
    };
  }
  // A server with the installer; it asks every request for "lukija"/"salainen" when `login`.
  std::unique_ptr<test::FetchTestServer> Start(const std::string& name, bool login, bool plain = false) {
    const std::string config = R"({"files": {"setup.bin": ")" + dir_.Write("setup.bin", installer_) + "\"}" +
                               (login ? R"(, "user": "lukija", "password": "salainen")" : "") + "}";
    auto server = std::make_unique<test::FetchTestServer>(dir_, ca_, config, name, plain);
    EXPECT_NE(server->port(), 0);
    return server;
  }
  // The download server of the settings, with the login stored for it.
  void Configure(const test::FetchTestServer& server, const std::string& user, const std::string& password) {
    const CRavikaReg reg(&settings_.handler());
    reg.SetText(setting::kServer, server.Server());
    reg.SetText(setting::kCAFile, ca_.caFile());
    reg.SetText(setting::kUserName, user);
    ASSERT_TRUE(StoreFetchPassword(reg, password));
  }
  bool Download(const std::string& url) {
    test::Watchdog guard(kLimit, "the installer download");
    CUpdateDlg dlg(prompts_, nullptr);
    return dlg.Run(url, target_);
  }
  std::string Boxes() {
    std::string out;
    for (const auto& b : prompts_.boxes) out += b.text.toStdString() + "\n";
    return out;
  }

  test::TempFolder dir_;
  test::TestCa ca_{dir_};
  const std::string installer_ = std::string(50000, 'x');
  const std::string target_ = dir_ / "PRVtesti";
  std::function<int(CLoginDlg&)> onLogin_;
  int logins_ = 0;
};

TEST_F(UpdateDownloadTest, CancelWhileTheLoginIsAskedReturns) {
  const auto server = Start("login", true);
  Configure(*server, "", "");
  // The user stops the download in the progress window just as the server asks for a login.
  onLogin_ = [](CLoginDlg& login) {
    auto* stop = login.parentWidget()->findChild<QPushButton*>(QStringLiteral("ctrl2"));
    EXPECT_NE(stop, nullptr);
    if (stop) stop->click();
    return int(QDialog::Rejected);
  };
  EXPECT_FALSE(Download(server->Base() + "/files/setup.bin"));
  EXPECT_EQ(logins_, 1);
  EXPECT_FALSE(FileExists(target_));
  // The user's own cancel is no failure to report.
  EXPECT_EQ(Boxes(), "");
}

TEST_F(UpdateDownloadTest, LoginCancelledEndsTheDownload) {
  const auto server = Start("login", true);
  Configure(*server, "lukija", "väärä");
  EXPECT_FALSE(Download(server->Base() + "/files/setup.bin"));
  EXPECT_EQ(logins_, 1);
  EXPECT_FALSE(FileExists(target_));
  EXPECT_EQ(Boxes(), "");
}

TEST_F(UpdateDownloadTest, TheEnteredLoginDownloadsAndIsStored) {
  const auto server = Start("login", true);
  Configure(*server, "lukija", "väärä");
  onLogin_ = [](CLoginDlg& login) {
    login.PasswordField()->setText(QStringLiteral("salainen"));
    login.accept();
    return int(QDialog::Accepted);
  };
  ASSERT_TRUE(Download(server->Base() + "/files/setup.bin")) << Boxes();
  EXPECT_EQ(logins_, 1);
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(target_, bytes));
  EXPECT_EQ(bytes, installer_);
  std::string stored;
  ASSERT_TRUE(ReadFetchPassword(CRavikaReg(&settings_.handler()), stored));
  EXPECT_EQ(stored, "salainen");
}

TEST_F(UpdateDownloadTest, TheStoredLoginGoesOnlyAfterTheServerAsks) {
  const auto server = Start("login", true);
  Configure(*server, "lukija", "salainen");
  ASSERT_TRUE(Download(server->Base() + "/files/setup.bin")) << Boxes();
  EXPECT_EQ(logins_, 0);
  EXPECT_EQ(server->Authorizations(), (Requests{{"/files/setup.bin", false}, {"/files/setup.bin", true}}));
}

TEST_F(UpdateDownloadTest, AnInstallerElsewhereGetsNoLogin) {
  const auto home = Start("home", true);
  Configure(*home, "lukija", "salainen");
  const auto otherPort = Start("other", false);
  const auto plainHttp = Start("plain", false, true);
  for (const test::FetchTestServer* server : {otherPort.get(), plainHttp.get()}) {
    ASSERT_TRUE(Download(server->Base() + "/files/setup.bin")) << server->Base() << "\n" << Boxes();
    EXPECT_EQ(server->Authorizations(), (Requests{{"/files/setup.bin", false}})) << server->Base();
  }
  // Not even when the other server asks for a login: the download fails and says so.
  const auto asking = Start("asking", true);
  EXPECT_FALSE(Download(asking->Base() + "/files/setup.bin"));
  EXPECT_EQ(logins_, 0);
  EXPECT_EQ(asking->Authorizations(), (Requests{{"/files/setup.bin", false}}));
  EXPECT_NE(Boxes().find("Tiedoston lataus epäonnistui"), std::string::npos) << Boxes();
  EXPECT_TRUE(home->Authorizations().empty());
}

}  // namespace
}  // namespace rv
