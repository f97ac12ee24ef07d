// CTimeInet against the HTTPS and FTP test servers: several URLs in a row, in memory and into
// files, FTP writes and listings, logins, cancelling, and the error texts.
#include "core/net/time_inet.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "core/base/paths.h"
#include "support/net_test_servers.h"
#include "support/temp_folder.h"

namespace rv {
namespace {

// The message number passed to Init; QueueOwner checks that each posted notification carries it.
constexpr int kMessage = 0x4321;

// One notification: first is its kind (read, directory read, progress or credentials) and second
// its value, such as a result code.
struct Notify {
  int first;
  int second;
  bool operator==(const Notify&) const = default;
};

// The owner window: posted notifications wait in a queue the test takes them from.
class QueueOwner : public ITimeInetOwner {
 public:
  // Posts may come from the transfer's own thread, so the queue is guarded by the lock and the
  // waiting test is woken.
  void PostInetNotify(int message, int first, int second) override {
    EXPECT_EQ(message, kMessage);
    std::lock_guard<std::mutex> lock(m_lock);
    m_queue.push_back({first, second});
    m_ready.notify_all();
  }
  // Asked synchronously when a server wants a login; the return from onCredentials tells CTimeInet
  // whether to try again, and with no callback set the answer is 0.
  int SendInetNotify(int, int first, int) override {
    EXPECT_EQ(first, kInetNotifyCredentials);
    ++credentialAsks;
    return onCredentials ? onCredentials() : 0;
  }
  // Dropping everything queued lets CTimeInet discard notifications left from an operation it has
  // replaced.
  void RemovePendingInetNotifies(int) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_queue.clear();
  }
  // Waits for the notification that ends an operation (1 or 3); the progress ones before it
  // are kept in `progress`.
  Notify WaitEnd() {
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
      // Waits at most 20 seconds; on timeout {0, -1} is returned, which equals no expected
      // notification, so the test fails instead of hanging.
      m_ready.wait_for(lock, std::chrono::seconds(20), [&] { return !m_queue.empty(); });
      if (m_queue.empty()) return {0, -1};
      const Notify n = m_queue.front();
      m_queue.pop_front();
      if (n.first != kInetNotifyProgress) return n;
      progress.push_back(n);
    }
  }
  // A snapshot under the lock, used to show that nothing is left queued.
  std::vector<Notify> Pending() {
    std::lock_guard<std::mutex> lock(m_lock);
    return {m_queue.begin(), m_queue.end()};
  }

  std::function<int()> onCredentials;
  int credentialAsks = 0;
  std::vector<Notify> progress;

 private:
  std::mutex m_lock;
  std::condition_variable m_ready;
  std::deque<Notify> m_queue;
};

// ReadWholeFile's result is ignored, so a missing file reads as an empty string.
std::string Read(const std::string& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

class TimeInetHttp : public ::testing::Test {
 protected:
  // One set of servers serves every test in the suite; the raw pointers are freed in reverse order
  // in TearDownTestSuite.
  static void SetUpTestSuite() {
    dir_ = new test::TempFolder;
    ca_ = new test::TestCa(*dir_);
    // 40000 bytes, large enough to arrive in several blocks with progress notifications.
    big_ = std::string(40000, 'b');
    // "aliases" makes "moved" answer with a redirect, "close_mid_body" makes the server drop the
    // connection partway through cut.rvf, and "stall" makes slow.rvf stop sending.
    const std::string config = R"({
      "files": {
        "a.rvf": ")" + dir_->Write("a.rvf", "first file") + R"(",
        "big.rvf": ")" + dir_->Write("big.rvf", big_) + R"(",
        "cut.rvf": ")" + dir_->Write("cut.rvf", big_) + R"(",
        "slow.rvf": ")" + dir_->Write("slow.rvf", big_) + R"("
      },
      "aliases": {"moved": "{base}/files/a.rvf"},
      "close_mid_body": ["cut.rvf"],
      "stall": ["slow.rvf"]
    })";
    server_ = new test::FetchTestServer(*dir_, *ca_, config);
    // A second server that asks for the login u/p before serving a.rvf.
    login_ = new test::FetchTestServer(
        *dir_, *ca_,
        R"({"user": "u", "password": "p", "files": {"a.rvf": ")" + dir_->File("a.rvf") + R"("}})",
        "login");
  }
  static void TearDownTestSuite() {
    delete login_;
    delete server_;
    delete ca_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(ca_->ok());
    ASSERT_NE(server_->port(), 0);
    // Every test starts from an initialised object that trusts the test CA, with a 3-second
    // timeout that the slow tests raise or lower.
    ASSERT_TRUE(inet.Init(&owner, kMessage, false, true));
    inet.SetCaFile(ca_->caFile());
    inet.SetTimeout(3000);
  }
  static std::string Url(const std::string& name) { return server_->Base() + "/files/" + name; }

  static test::TempFolder* dir_;
  static test::TestCa* ca_;
  static test::FetchTestServer* server_;
  static test::FetchTestServer* login_;
  static std::string big_;
  test::TempFolder work;
  QueueOwner owner;
  CTimeInet inet;
};

test::TempFolder* TimeInetHttp::dir_ = nullptr;
test::TestCa* TimeInetHttp::ca_ = nullptr;
test::FetchTestServer* TimeInetHttp::server_ = nullptr;
test::FetchTestServer* TimeInetHttp::login_ = nullptr;
std::string TimeInetHttp::big_;

TEST_F(TimeInetHttp, ReadsIntoMemoryInBlocksWithTheExpectedTotal) {
  ASSERT_TRUE(inet.ReadFile(Url("big.rvf"), "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 0}));
  // Three progress notifications come before the end for the 40000-byte body: value 1 once, then 2
  // twice.
  EXPECT_EQ(owner.progress, (std::vector<Notify>{{2, 1}, {2, 2}, {2, 2}}));
  EXPECT_EQ(inet.ExpectedTotal(), big_.size());
  EXPECT_EQ(inet.BytesSoFar(), big_.size());
  EXPECT_EQ(inet.ResultKind(), TimeInetResult::Data);
  std::string data;
  ASSERT_TRUE(inet.GetReadData(data));
  EXPECT_EQ(data, big_);
}

TEST_F(TimeInetHttp, SecondUrlFailingKeepsTheFirstAndDeletesTheSecond) {
  struct Case {
    std::string second;
    int result;
    std::string text;
  };
  // A missing second file ends with result 1 (opening failed), a body cut short with result 2
  // (reading failed).
  for (const Case& c :
       {Case{"missing.rvf", 1, "avaaminen epäonnistui - odottamaton status 404."},
        Case{"cut.rvf", 2, "lukeminen epäonnistui."}}) {
    SCOPED_TRACE(c.second);
    const std::string one = work / "one.rvf";
    const std::string two = work / "two.rvf";
    // Several URLs and their destination files are joined by newlines and paired by position.
    ASSERT_TRUE(inet.ReadFile(Url("a.rvf") + "\n" + Url(c.second), one + "\n" + two, false));
    EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, c.result}));
    EXPECT_EQ(Read(one), "first file");
    // The failed second file is deleted, and the finished first one stays.
    EXPECT_FALSE(FileExists(two));
    EXPECT_NE(inet.GetErrorText().find(c.text), std::string::npos) << inet.GetErrorText();
  }
}

TEST_F(TimeInetHttp, HttpWriteIsRefusedAndNothingIsSent) {
  const std::size_t before = server_->Requests().size();
  // The write flag with an https URL is refused before any request, and the local file, here the
  // server's own source, is left as it was.
  ASSERT_TRUE(inet.ReadFile(Url("a.rvf"), dir_->File("a.rvf"), true));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  EXPECT_EQ(inet.GetErrorText().rfind("Tiedoston kirjoitus URL:ään toimii vain ftp-yhteydellä.", 0),
            0u);
  EXPECT_EQ(server_->Requests().size(), before);
  EXPECT_EQ(Read(dir_->File("a.rvf")), "first file");
}

TEST_F(TimeInetHttp, CancelAbortsAtOnceAndNoStaleNotificationFollows) {
  inet.SetTimeout(60000);
  ASSERT_TRUE(inet.ReadFile(Url("slow.rvf"), work / "slow.rvf", false));
  // Waits until the server has received the request, so the cancel hits a transfer that is under
  // way.
  while (server_->Requests().empty() || server_->Requests().back() != "/files/slow.rvf")
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  inet.Cancel();
  EXPECT_NE(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 0}));
  EXPECT_EQ(inet.GetErrorText(), "Toiminto keskeytetty");
  // The partly written file is removed on cancel.
  EXPECT_FALSE(FileExists(work / "slow.rvf"));

  // A new operation started while one runs: the old one's notification never arrives.
  ASSERT_TRUE(inet.ReadFile(Url("slow.rvf"), "", false));
  ASSERT_TRUE(inet.ReadFile(Url("a.rvf"), "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 0}));
  std::string data;
  ASSERT_TRUE(inet.GetReadData(data));
  EXPECT_EQ(data, "first file");
  EXPECT_TRUE(owner.Pending().empty());
}

TEST_F(TimeInetHttp, StalledServerEndsAfterTheTimeOut) {
  inet.SetTimeout(400);
  ASSERT_TRUE(inet.ReadFile(Url("slow.rvf"), "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 2}));
  // 0x2ee2 is 12002, the number libcurl timeouts map to.
  EXPECT_NE(inet.GetErrorText().find("Virhekoodi=2ee2 (ERROR_INTERNET_TIMEOUT)"), std::string::npos)
      << inet.GetErrorText();
}

TEST_F(TimeInetHttp, RedirectIsNotFollowed) {
  // The alias answers with a redirect that is reported as a status instead of being followed.
  ASSERT_TRUE(inet.ReadFile(server_->Base() + "/cgi-bin/etsinimella.cgi?moved", "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  EXPECT_NE(inet.GetErrorText().find("odottamaton status 302."), std::string::npos);
}

TEST_F(TimeInetHttp, RefusedConnectionNamesTheError) {
  // Nothing listens on port 1; 0x2efd is 12029, the number shown for a refused connection.
  ASSERT_TRUE(inet.ReadFile("https://127.0.0.1:1/x.rvf", "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  EXPECT_EQ(inet.GetErrorText(),
            "Osoitteen https://127.0.0.1:1/x.rvf avaaminen epäonnistui.\n\n"
            "Virhekoodi=2efd (ERROR_INTERNET_CANNOT_CONNECT)");
}

TEST_F(TimeInetHttp, UntrustedCertificateIsRefused) {
  // Without the test CA the server's certificate is not trusted, and no file is created.
  inet.SetCaFile("");
  ASSERT_TRUE(inet.ReadFile(Url("a.rvf"), work / "a.rvf", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  EXPECT_NE(inet.GetErrorText().find("ERROR_INTERNET_INVALID_CA"), std::string::npos);
  EXPECT_FALSE(FileExists(work / "a.rvf"));
}

TEST_F(TimeInetHttp, LoginLoop) {
  const std::string url = login_->Base() + "/files/a.rvf";
  // No consent: the 401 ends the read.
  ASSERT_TRUE(inet.ReadFile(url, "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  EXPECT_EQ(owner.credentialAsks, 1);
  // Only the text before the blank line is compared; the error code follows it.
  EXPECT_EQ(inet.GetErrorText().substr(0, inet.GetErrorText().find("\n\n")),
            "Osoitteen " + url + " avaaminen epäonnistui - odottamaton status 401.");

  // Consent with new credentials: sent again and read.
  owner.credentialAsks = 0;
  // Setting new credentials inside the callback and returning 1 makes the request go again.
  owner.onCredentials = [&] {
    inet.SetCredentials("u", "p");
    return 1;
  };
  ASSERT_TRUE(inet.ReadFile(url, "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 0}));
  EXPECT_EQ(owner.credentialAsks, 1);

  // Consent that keeps giving wrong credentials: the loop ends.
  owner.credentialAsks = 0;
  inet.SetCredentials("u", "wrong");
  owner.onCredentials = [&] {
    inet.SetCredentials("u", "wrong");
    return 1;
  };
  ASSERT_TRUE(inet.ReadFile(url, "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  // Repeated wrong credentials stop after kMaxLoginAttempts - 1 asks, so the loop is bounded.
  EXPECT_EQ(owner.credentialAsks, kMaxLoginAttempts - 1);
}

TEST_F(TimeInetHttp, StoredCredentialsGoOnlyAfterTheServerAsks) {
  const std::size_t before = login_->Authorizations().size();
  inet.SetCredentials("u", "p");
  ASSERT_TRUE(inet.ReadFile(login_->Base() + "/files/a.rvf", "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 0})) << inet.GetErrorText();
  EXPECT_EQ(owner.credentialAsks, 0);
  std::string data;
  ASSERT_TRUE(inet.GetReadData(data));
  EXPECT_EQ(data, "first file");
  const auto requests = login_->Authorizations();
  // Two requests: the first carries no Authorization, and only after the server's 401 are the
  // stored credentials sent, without asking the owner.
  ASSERT_EQ(requests.size(), before + 2);
  EXPECT_EQ(requests[before], std::make_pair(std::string("/files/a.rvf"), false));
  EXPECT_EQ(requests[before + 1], std::make_pair(std::string("/files/a.rvf"), true));
}

TEST_F(TimeInetHttp, BusyAndInitRules) {
  CTimeInet fresh;
  // Without a successful Init every operation refuses and names the method in the error text.
  EXPECT_FALSE(fresh.ReadFile(Url("a.rvf"), "", false));
  EXPECT_EQ(fresh.GetErrorText(), "CTimeInet::ReadFile: Init not successful");
  EXPECT_FALSE(fresh.ReadDir("ftp://127.0.0.1/"));
  EXPECT_EQ(fresh.GetErrorText(), "CTimeInet::ReadDir: Init not successful");
  EXPECT_FALSE(fresh.IsDialledConnectionUp());

  inet.SetTimeout(60000);
  // While a read runs, the result getters refuse with a Busy text, and Stop brings the object back
  // to Idle.
  ASSERT_TRUE(inet.ReadFile(Url("slow.rvf"), "", false));
  std::string data;
  EXPECT_FALSE(inet.GetReadData(data));
  EXPECT_EQ(inet.GetErrorText(), "CTimeInet::GetReadData: Busy.");
  std::vector<InetDirEntry> entries;
  EXPECT_FALSE(inet.GetReadDirData(entries));
  EXPECT_EQ(inet.GetErrorText(), "CTimeInet::GetReadDirData: Busy.");
  inet.Stop();
  EXPECT_EQ(inet.Busy(), TimeInetBusy::Idle);
}

class TimeInetFtp : public ::testing::Test {
 protected:
  // A fresh FTP server and folder for each test; ABC, a-c and abcd test the '?' pattern, and
  // lehti.rvf is large enough to stream.
  void SetUp() override {
    root = dir.Folder("ftp");
    dir.Write("ftp/pub/ABC", "abc");
    dir.Write("ftp/pub/a-c", "a-c");
    dir.Write("ftp/pub/abcd", "abcd");
    dir.Write("ftp/pub/lehti.rvf", std::string(20000, 'l'));
    server = std::make_unique<test::FtpTestServer>(dir, root, "lukija", "salainen");
    ASSERT_NE(server->port(), 0);
    ASSERT_TRUE(inet.Init(&owner, kMessage, false, true));
    inet.SetTimeout(3000);
    inet.SetCredentials("lukija", "salainen");
  }
  test::TempFolder dir;
  std::string root;
  std::unique_ptr<test::FtpTestServer> server;
  QueueOwner owner;
  CTimeInet inet;
};

TEST_F(TimeInetFtp, ReadsWritesAndLists) {
  const std::string local = dir / "lehti.rvf";
  ASSERT_TRUE(inet.ReadFile(server->Url("pub/lehti.rvf"), local, false));
  ASSERT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 0})) << inet.GetErrorText();
  EXPECT_EQ(Read(local), std::string(20000, 'l'));
  EXPECT_EQ(inet.ExpectedTotal(), 20000u);

  const std::string upload = dir.Write("upload.txt", "lähetetty");
  // With the write flag the local file is the source and the FTP path the destination.
  ASSERT_TRUE(inet.ReadFile(server->Url("pub/sent.txt"), upload, true));
  ASSERT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 0})) << inet.GetErrorText();
  EXPECT_EQ(Read(root + "/pub/sent.txt"), "lähetetty");

  // "a?c" matches ABC and a-c without regard to case, but not the four-letter abcd.
  ASSERT_TRUE(inet.ReadDir(server->Url("pub/a?c")));
  ASSERT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadDir, 0})) << inet.GetErrorText();
  std::vector<InetDirEntry> entries;
  ASSERT_TRUE(inet.GetReadDirData(entries));
  std::vector<std::string> names;
  for (const InetDirEntry& e : entries) names.push_back(e.name);
  // Sorted because the listing order is not fixed.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ABC", "a-c"}));

  // A pattern that matches nothing still succeeds, with an empty list.
  ASSERT_TRUE(inet.ReadDir(server->Url("empty-pattern-x?")));
  ASSERT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadDir, 0})) << inet.GetErrorText();
  ASSERT_TRUE(inet.GetReadDirData(entries));
  EXPECT_TRUE(entries.empty());
}

TEST_F(TimeInetFtp, MissingFileAndWrongPassword) {
  ASSERT_TRUE(inet.ReadFile(server->Url("pub/none.rvf"), dir / "none.rvf", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  EXPECT_EQ(inet.GetErrorText().rfind("Tiedoston " + server->Url("pub/none.rvf") +
                                          " avaaminen lukemista varten epäonnistui.",
                                      0),
            0u)
      << inet.GetErrorText();
  // A failed FTP read leaves no local file behind.
  EXPECT_FALSE(FileExists(dir / "none.rvf"));

  inet.SetCredentials("lukija", "väärä");
  // A wrong password is reported under the login-failure name.
  ASSERT_TRUE(inet.ReadFile(server->Url("pub/ABC"), "", false));
  EXPECT_EQ(owner.WaitEnd(), (Notify{kInetNotifyReadFile, 1}));
  EXPECT_NE(inet.GetErrorText().find("ERROR_INTERNET_LOGIN_FAILURE"), std::string::npos)
      << inet.GetErrorText();
}

}  // namespace
}  // namespace rv
