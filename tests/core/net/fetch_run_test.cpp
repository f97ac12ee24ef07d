// The fetch run against the HTTPS test server: the order and merging of names, patterns, the
// server's aliases with the replace question, failures that stop the run, the results text, the
// end sound and the clock.
#include "core/net/fetch_run.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "core/base/paths.h"
#include "core/log/log.h"
#include "core/net/fetch_connection.h"
#include "core/net/fetch_texts.h"
#include "core/settings/setting_access.h"
#include "support/net_test_servers.h"
#include "support/temp_folder.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// Answers the run's questions from the test and records what the run showed.
class ScriptedHost : public IFetchRunHost {
 public:
  // Counts how often the run opened its progress window; tests expect exactly one open and one
  // close per run.
  void ShowProgress() override { ++progressShown; }
  void CloseProgress() override { ++progressClosed; }
  void SetProgressCaption(const std::string& caption) override { captions.push_back(caption); }
  void SetProgressFile(const std::string&) override {}
  void SetProgressSize(std::uint64_t) override {}
  void SetProgressPercent(int percent) override { percents.push_back(percent); }
  // Reports a cancel press either on every pump, when cancelPressed is set, or once pressWhen
  // holds.
  bool PumpProgress() override { return cancelPressed || (pressWhen && pressWhen()); }
  // Always confirms the cancel, so any press ends the run.
  FetchAnswer AskCancel() override {
    ++cancelAsked;
    return FetchAnswer::Yes;
  }
  // Records each name the run asked about and returns the answer the test scripted.
  FetchAnswer AskReplace(const std::string& name) override {
    replaceAsked.push_back(name);
    return replaceAnswer;
  }
  // With no scripted login this declines the dialog. The login test shows that the run then fails
  // its access check with the cancel text.
  bool AskLogin(std::string& user, std::string& password) override {
    ++loginAsked;
    if (!login) return false;
    user = login->first;
    password = login->second;
    return true;
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }

  bool cancelPressed = false;
  // Presses the cancel button once this holds (the run is waiting for something).
  std::function<bool()> pressWhen;
  FetchAnswer replaceAnswer = FetchAnswer::Yes;
  std::optional<std::pair<std::string, std::string>> login;
  int progressShown = 0;
  int progressClosed = 0;
  int cancelAsked = 0;
  int loginAsked = 0;
  std::vector<std::string> captions;
  std::vector<int> percents;
  std::vector<std::string> replaceAsked;
  std::vector<std::string> messages;
};

// Ignores the read's result. Tests compare a file the run never wrote with "".
std::string ReadFile(const std::string& path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

// The names in a folder, sorted: what a run left behind.
std::vector<std::string> FolderNames(const std::string& folder) {
  // The directory iterator gives no fixed order, so the names are sorted to make comparisons
  // stable.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class FetchRun : public ::testing::Test {
 protected:
  // One temporary folder, test CA and HTTPS server are shared by every FetchRun test. The config
  // maps served names to files written under srv/. It has a pattern list that mixes good names
  // with ones the run must refuse, aliases that point inside and outside the server, and per-file
  // misbehaviours: closing mid-body, stalling, a server error, no length, and a wrong type.
  static void SetUpTestSuite() {
    dir_ = new test::TempFolder;
    ca_ = new test::TestCa(*dir_);
    // A 100000-byte body is big enough for a failure or a cancel to hit it partway through.
    const std::string big(100000, 'x');
    const std::string config = R"({
      "files": {
        "a.rvf": ")" + dir_->Write("srv/a.rvf", "AAAA") + R"(",
        "b.rvf": ")" + dir_->Write("srv/b.rvf", "BBBB-new") + R"(",
        "c.rvf": ")" + dir_->Write("srv/c.rvf", "CCCC") + R"(",
        "news1.rvf": ")" + dir_->Write("srv/news1.rvf", "N1") + R"(",
        "news2.rvf": ")" + dir_->Write("srv/news2.rvf", "N2") + R"(",
        "ä b.rvf": ")" + dir_->Write("srv/ab.rvf", "AB") + R"(",
        "big.rvf": ")" + dir_->Write("srv/big.rvf", big) + R"(",
        "cut.rvf": ")" + dir_->Write("srv/cut.rvf", big) + R"(",
        "slow.rvf": ")" + dir_->Write("srv/slow.rvf", big) + R"(",
        "err.rvf": ")" + dir_->Write("srv/err.rvf", big) + R"(",
        "nolen.rvf": ")" + dir_->Write("srv/nolen.rvf", "NO-LENGTH-BODY") + R"(",
        "html.rvf": ")" + dir_->Write("srv/html.rvf", "<html>") + R"("
      },
      "lists": {"news*": ["news1.rvf", "news2.rvf", "junk", "x.rvf/../../evil.rvf", ".hidden.rvf"]},
      "aliases": {
        "lehti": "{base}/files/b.rvf",
        "far": "https://otherhost.example:1/files/b.rvf",
        "up": "{base}/files/..%2Fx.rvf",
        "up2": "{base}/files/../x.rvf"
      },
      "close_mid_body": ["cut.rvf"],
      "stall": ["slow.rvf"],
      "server_error": ["err.rvf"],
      "no_length": ["nolen.rvf"],
      "wrong_type": ["html.rvf"],
      "date": "Tue, 15 Nov 2011 08:12:31 GMT"
    })";
    // The server starts last, because it needs the CA and the file paths written above.
    server_ = new test::FetchTestServer(*dir_, *ca_, config);
  }
  // Frees the shared objects in the reverse order of their creation.
  static void TearDownTestSuite() {
    delete server_;
    delete ca_;
    delete dir_;
  }

  void SetUp() override {
    // Each test stops here with a clear reason if openssl or the server failed during suite setup.
    ASSERT_TRUE(ca_->ok()) << "openssl could not make the test CA";
    ASSERT_NE(server_->port(), 0) << "the test server did not start";
    options.server = server_->Server();
    options.caFile = ca_->caFile();
    // The destination is also the first search folder. The trailing slash matters because tests
    // append file names to it directly.
    options.destinationFolder = WithTrailingSlash(work.Folder("lehdet1"));
    options.searchFolders = {options.destinationFolder, WithTrailingSlash(work.Folder("lehdet2"))};
    options.soundFile = "/sounds/good.wav";
    options.soundFileBad = "/sounds/bad.wav";
    options.timeoutMs = 3000;
    // Records the seconds the run would set instead of touching the system clock, and reports
    // success.
    options.setClock = [this](std::int64_t seconds) {
      clockSetTo = seconds;
      return true;
    };
  }

  // How many times the server was asked for `path`, from the requests made since `from`.
  int Asked(const std::string& path, std::size_t from = 0) const {
    const auto all = server_->Requests();
    // Counts only the requests from index `from` on. std::min clamps `from`, so a start past the
    // end counts nothing instead of overrunning.
    return int(std::count(all.begin() + std::min(from, all.size()), all.end(), path));
  }

  // These statics are shared across the suite. FetchRunLogin assigns its own objects to them, and
  // the inherited TearDownTestSuite frees those.
  static test::TempFolder* dir_;
  static test::TestCa* ca_;
  static test::FetchTestServer* server_;
  test::TempFolder work;
  FetchRunOptions options;
  ScriptedHost host;
  std::optional<std::int64_t> clockSetTo;
};

test::TempFolder* FetchRun::dir_ = nullptr;
test::TestCa* FetchRun::ca_ = nullptr;
test::FetchTestServer* FetchRun::server_ = nullptr;

TEST_F(FetchRun, SameTextTwiceIsOneDownloadAndNamesGoInSortedOrder) {
  // The server is shared, so the test looks only at requests made after this index.
  const std::size_t before = server_->Requests().size();
  // The duplicate "c.rvf" is fetched once, and a.rvf goes before c.rvf. The run first asks for
  // "/", which is the access check, before any name.
  const FetchRunResult run = FetchSelected({"c.rvf", "a.rvf", "c.rvf"}, options, host);
  EXPECT_TRUE(run.pastAccessCheck);
  EXPECT_EQ(run.saved, 2);
  const auto asked = server_->Requests();
  const std::vector<std::string> downloads(asked.begin() + before, asked.end());
  EXPECT_EQ(downloads, (std::vector<std::string>{"/", "/cgi-bin/etsinimella.cgi?a.rvf",
                                                 "/cgi-bin/etsinimella.cgi?c.rvf"}));
  EXPECT_EQ(ReadFile(options.destinationFolder + "c.rvf"), "CCCC");
  EXPECT_EQ(run.results, "Tiedosto a.rvf on tallennettu!\nTiedosto c.rvf on tallennettu!\n"
                         "Tallennettiin 2 tiedostoa.\nKohdekansio: " +
                             options.destinationFolder + "\n");
  EXPECT_EQ(run.sound, FetchEndSound::Good);
  EXPECT_EQ(run.soundPath, "/sounds/good.wav");
  EXPECT_EQ(host.progressShown, 1);
  EXPECT_EQ(host.progressClosed, 1);
  // The caption for the second of the two publications has to have been shown.
  EXPECT_NE(std::find(host.captions.begin(), host.captions.end(), "Julkaisu 2/2 - tallennetaan"),
            host.captions.end());
}

TEST_F(FetchRun, NamesAreSentPercentEncodedAsUtf8) {
  const std::size_t before = server_->Requests().size();
  const FetchRunResult run = FetchSelected({"ä b.rvf"}, options, host);
  EXPECT_EQ(run.saved, 1);
  // "ä" goes out as its UTF-8 bytes C3 A4 and the space as %20.
  EXPECT_EQ(Asked("/cgi-bin/etsinimella.cgi?%C3%A4%20b.rvf", before), 1);
  EXPECT_EQ(ReadFile(options.destinationFolder + "ä b.rvf"), "AB");
}

TEST_F(FetchRun, PatternIsAskedCutAfterItsAsteriskAndOnlySafeRvfWordsAreFetched) {
  const std::size_t before = server_->Requests().size();
  // "news*x" is asked for as "news*". Of the returned list only news1.rvf and news2.rvf are
  // fetched: "junk" lacks .rvf, and the path with ".." and the dot file are refused.
  const FetchRunResult run = FetchSelected({"news*x"}, options, host);
  EXPECT_EQ(Asked("/cgi-bin/etsinimella.cgi?news*", before), 1);
  EXPECT_EQ(run.saved, 2);
  EXPECT_EQ(ReadFile(options.destinationFolder + "news2.rvf"), "N2");
  // The name that climbs with ".." must not create a file outside the destination.
  EXPECT_FALSE(FileExists(work / "evil.rvf"));
  EXPECT_EQ(Asked("/cgi-bin/etsinimella.cgi?junk", before), 0);
  EXPECT_EQ(Asked("/cgi-bin/etsinimella.cgi?.hidden.rvf", before), 0);
}

TEST_F(FetchRun, PatternTheServerDoesNotKnow) {
  // The unknown pattern is reported and the run goes on to a.rvf. The 404 status line reaches the
  // host as the only message.
  const FetchRunResult run = FetchSelected({"gone*", "a.rvf"}, options, host);
  EXPECT_EQ(run.saved, 1);
  EXPECT_EQ(run.results.rfind("Jokeria gone* ei löydetty.\nTiedosto a.rvf on tallennettu!\n", 0), 0u)
      << run.results;
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("HTTP/1.1 404 ", 0), 0u) << host.messages[0];
}

// "lehti" is an alias for b.rvf, and an old b.rvf sits in the second search folder. A Yes answer
// moves the new copy into the destination and removes the old one. A No answer keeps the old file.
// noReplace skips the question and keeps it.
TEST_F(FetchRun, AliasToAFileInTheSecondSearchFolder) {
  struct Case {
    bool noReplace;
    FetchAnswer answer;
    bool asked;
    bool replaced;
  };
  for (const Case& c : {Case{false, FetchAnswer::Yes, true, true},
                        Case{false, FetchAnswer::No, true, false},
                        Case{true, FetchAnswer::Yes, false, false}}) {
    SCOPED_TRACE(testing::Message() << "noReplace " << c.noReplace);
    test::TempFolder folders;
    options.destinationFolder = WithTrailingSlash(folders.Folder("eka"));
    options.searchFolders = {options.destinationFolder, WithTrailingSlash(folders.Folder("toka"))};
    const std::string old = folders.Write("toka/b.rvf", "old");
    options.noReplace = c.noReplace;
    ScriptedHost h;
    h.replaceAnswer = c.answer;
    const FetchRunResult run = FetchSelected({"lehti"}, options, h);
    EXPECT_EQ(h.replaceAsked.size(), c.asked ? 1u : 0u);
    EXPECT_EQ(FileExists(old), !c.replaced);
    EXPECT_EQ(ReadFile(options.destinationFolder + "b.rvf"), c.replaced ? "BBBB-new" : "");
    EXPECT_EQ(run.saved, c.replaced ? 1 : 0);
    if (!c.replaced) {
      EXPECT_NE(run.results.find("Tiedostoa b.rvf ei korvattu!"), std::string::npos);
    }
  }
}

TEST_F(FetchRun, AliasesThatLeaveTheServerOrTheFolderFailTheRun) {
  // "far" points to another host, while "up" and "up2" climb out of /files with an encoded or a
  // plain "..". Each is refused and stops the run.
  for (const std::string alias : {"far", "up", "up2"}) {
    SCOPED_TRACE(alias);
    test::TempFolder root;
    options.destinationFolder = WithTrailingSlash(root.Folder("dest/lehdet"));
    options.searchFolders = {options.destinationFolder};
    ScriptedHost h;
    const FetchRunResult run = FetchSelected({alias, "zz-after.rvf"}, options, h);
    EXPECT_TRUE(run.pastAccessCheck);
    EXPECT_EQ(run.saved, 0);
    EXPECT_NE(run.results.find("ei hyväksytty"), std::string::npos) << run.results;
    // The run stopped at the refused alias: the name after it was never asked for.
    EXPECT_EQ(run.results.find("zz-after"), std::string::npos);
    // Nothing was written anywhere under the root except the destination folders made in setup.
    EXPECT_TRUE(root.Names() == std::vector<std::string>{"dest"});
    EXPECT_FALSE(FileExists(root / "dest/x.rvf"));
    EXPECT_FALSE(FileExists(root / "x.rvf"));
  }
}

TEST_F(FetchRun, RunThatSavedNothingPlaysTheBadSoundAndCountsZero) {
  // html.rvf comes back with the wrong type and, like the missing name, counts as not found. The
  // lines follow the sorted order of the names.
  const FetchRunResult run = FetchSelected({"missing.rvf", "html.rvf"}, options, host);
  EXPECT_EQ(run.saved, 0);
  EXPECT_EQ(run.sound, FetchEndSound::Bad);
  EXPECT_EQ(run.soundPath, "/sounds/bad.wav");
  EXPECT_EQ(run.results, "Tiedostoa html.rvf ei löytynyt!\nTiedostoa missing.rvf ei löytynyt!\n"
                         "Tallennettiin 0 tiedostoa.\nKohdekansio: " +
                             options.destinationFolder + "\n");
  options.soundNotify = false;
  // With sound notification off, the run plays no sound even when it saved nothing.
  EXPECT_EQ(FetchSelected({"missing.rvf"}, options, host).sound, FetchEndSound::None);
}

TEST_F(FetchRun, FailuresDuringTheBodyDeleteThePartialFile) {
  struct Case {
    std::string name;
    bool cancel;
    std::string expected;
  };
  // A short timeout lets the stalled body of slow.rvf fail quickly.
  options.timeoutMs = 500;
  // cut.rvf loses its connection mid-body, slow.rvf times out, and big.rvf is cancelled, which
  // asks for confirmation once.
  for (const Case& c : {Case{"cut.rvf", false, "InternetReadFile-funktio palautti virheen"},
                        Case{"slow.rvf", false, "InternetReadFile-funktio palautti virheen 12002"},
                        Case{"big.rvf", true, "Haku keskeytetty..."}}) {
    SCOPED_TRACE(c.name);
    ScriptedHost h;
    h.cancelPressed = c.cancel;
    const FetchRunResult run = FetchSelected({c.name, "zz.rvf"}, options, h);
    EXPECT_EQ(run.saved, 0);
    EXPECT_NE(run.results.find(c.expected), std::string::npos) << run.results;
    EXPECT_FALSE(FileExists(options.destinationFolder + c.name));
    // No partial file and no temporary file stays in the destination.
    EXPECT_TRUE(FolderNames(options.destinationFolder).empty());
    EXPECT_EQ(h.cancelAsked, c.cancel ? 1 : 0);
  }
}

TEST_F(FetchRun, AFailedReFetchLeavesTheExistingPublicationAsItWas) {
  struct Case {
    std::string name;
    bool cancel;
    std::string expected;
  };
  options.timeoutMs = 500;
  const std::string old = "VANHA JULKAISU, LUETTAVA";
  // An existing copy of each name sits in the destination. Every failure, including err.rvf's
  // server error, must leave it unchanged and alone in the folder.
  for (const Case& c : {Case{"cut.rvf", false, "lataus katkesi kesken"},
                        Case{"slow.rvf", false, "lataus katkesi kesken"},
                        Case{"err.rvf", false, "ei löytynyt"},
                        Case{"big.rvf", true, "Haku keskeytetty..."}}) {
    SCOPED_TRACE(c.name);
    test::TempFolder folders;
    options.destinationFolder = WithTrailingSlash(folders.Folder("lehdet"));
    options.searchFolders = {options.destinationFolder};
    const std::string existing = folders.Write("lehdet/" + c.name, old);
    ScriptedHost h;
    h.replaceAnswer = FetchAnswer::Yes;
    h.cancelPressed = c.cancel;
    const FetchRunResult run = FetchSelected({c.name}, options, h);
    EXPECT_EQ(run.saved, 0);
    EXPECT_NE(run.results.find(c.expected), std::string::npos) << run.results;
    EXPECT_EQ(ReadFile(existing), old);
    // No temporary file and no truncated copy stays behind.
    EXPECT_EQ(FolderNames(options.destinationFolder), std::vector<std::string>{c.name});
  }
  // A body that came whole replaces it.
  test::TempFolder folders;
  options.destinationFolder = WithTrailingSlash(folders.Folder("lehdet"));
  options.searchFolders = {options.destinationFolder};
  folders.Write("lehdet/big.rvf", old);
  folders.Write("lehdet/nolen.rvf", old);
  // Both whole bodies replace the old copies, because the host answers Yes to replacing.
  const FetchRunResult run = FetchSelected({"big.rvf", "nolen.rvf"}, options, host);
  EXPECT_EQ(run.saved, 2) << run.results;
  EXPECT_EQ(ReadFile(options.destinationFolder + "big.rvf"), std::string(100000, 'x'));
  // Without an announced size a clean end of the body is the end of the file.
  EXPECT_EQ(ReadFile(options.destinationFolder + "nolen.rvf"), "NO-LENGTH-BODY");
  EXPECT_EQ(FolderNames(options.destinationFolder), (std::vector<std::string>{"big.rvf", "nolen.rvf"}));
}

TEST_F(FetchRun, AFullDiskLeavesTheExistingPublicationAsItWas) {
  const std::string old = "VANHA";
  const std::string existing = work.Write("lehdet1/big.rvf", old);
  struct rlimit previous {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Files of this process cannot grow past 40000 bytes while the 100000-byte body comes.
  auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = previous;
  small.rlim_cur = 40000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const FetchRunResult run = FetchSelected({"big.rvf"}, options, host);
  // The limit and the handler are restored before any check, so a failed expectation cannot leave
  // them in force.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(run.saved, 0);
  EXPECT_NE(run.results.find("Tiedostoon kirjoittaminen epäonnistui!"), std::string::npos) << run.results;
  EXPECT_EQ(ReadFile(existing), old);
  EXPECT_EQ(FolderNames(options.destinationFolder), std::vector<std::string>{"big.rvf"});
  // A write failure counts as a failed file.
  EXPECT_EQ(run.failed, 1);
}

TEST_F(FetchRun, ALeftoverTemporaryOfAKilledRunIsRemovedAtTheNextRun) {
  // A process that has ended: its temporary file is a leftover.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  waitpid(child, nullptr, 0);
  const std::string stale = work.Write(
      "lehdet1/" + std::string(kDownloadTempPrefix) + std::to_string(child) + "-Ab12Cd", "puolikas");
  // One of a process that still runs (the first one) is not touched.
  const std::string running =
      work.Write("lehdet1/" + std::string(kDownloadTempPrefix) + "1-Xy34Zw", "kesken");
  const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
  EXPECT_EQ(run.saved, 1);
  EXPECT_FALSE(FileExists(stale));
  EXPECT_TRUE(FileExists(running));
}

TEST_F(FetchRun, AnExistingFileOfADirectAnswerIsReplacedOnlyWithConsent) {
  struct Case {
    bool noReplace;
    FetchAnswer answer;
    bool asked;
    bool replaced;
  };
  // noReplace skips the question. No and Cancel are asked but keep the old file, and the results
  // then begin with the not-replaced line. Only Yes replaces. None of these counts as a failure.
  for (const Case& c : {Case{true, FetchAnswer::Yes, false, false},
                        Case{false, FetchAnswer::No, true, false},
                        Case{false, FetchAnswer::Cancel, true, false},
                        Case{false, FetchAnswer::Yes, true, true}}) {
    SCOPED_TRACE(testing::Message() << "noReplace " << c.noReplace << " answer " << int(c.answer));
    test::TempFolder folders;
    options.destinationFolder = WithTrailingSlash(folders.Folder("eka"));
    options.searchFolders = {options.destinationFolder, WithTrailingSlash(folders.Folder("toka"))};
    const std::string old = folders.Write("toka/c.rvf", "old");
    options.noReplace = c.noReplace;
    ScriptedHost h;
    h.replaceAnswer = c.answer;
    const FetchRunResult run = FetchSelected({"c.rvf"}, options, h);
    EXPECT_EQ(h.replaceAsked, c.asked ? std::vector<std::string>{"c.rvf"} : std::vector<std::string>{});
    EXPECT_EQ(run.saved, c.replaced ? 1 : 0);
    EXPECT_EQ(run.failed, 0);
    if (c.replaced) {
      EXPECT_EQ(ReadFile(options.destinationFolder + "c.rvf"), "CCCC");
      EXPECT_FALSE(FileExists(old));
    } else {
      EXPECT_EQ(ReadFile(old), "old");
      EXPECT_FALSE(FileExists(options.destinationFolder + "c.rvf"));
      EXPECT_EQ(run.results.rfind("Tiedostoa c.rvf ei korvattu!\n", 0), 0u) << run.results;
    }
  }
}

// Each case runs its own server, which leaves one request unanswered, and the host presses cancel
// once that request has arrived. A stall on "/" is cut off before the access check. A stall on the
// pattern query comes after the check with nothing saved. "/index.htm" is reached only with
// setTime, after a.rvf was saved, and cancelling there leaves the clock unset.
TEST(FetchRunCancel, EveryWaitOfTheRunCanBeCancelled) {
  test::TempFolder dir;
  test::TestCa ca(dir);
  ASSERT_TRUE(ca.ok());
  const std::string a = dir.Write("a.rvf", "A");
  struct Case {
    std::string stalled;  // the request the server leaves unanswered
    std::vector<std::string> names;
    bool setTime;
    bool pastCheck;
    int saved;
  };
  int n = 0;
  for (const Case& c : {Case{"/", {"a.rvf"}, false, false, 0},
                        Case{"/cgi-bin/etsinimella.cgi?hang*", {"hang*", "a.rvf"}, false, true, 0},
                        Case{"/index.htm", {"a.rvf"}, true, true, 1}}) {
    SCOPED_TRACE(c.stalled);
    // The counter gives each case its own server name and destination folder.
    test::FetchTestServer server(dir, ca,
                                 R"({"files": {"a.rvf": ")" + a + R"("}, "stall_requests": [")" +
                                     c.stalled + R"("]})",
                                 "cancel" + std::to_string(++n));
    ASSERT_NE(server.port(), 0);
    FetchRunOptions options;
    options.server = server.Server();
    options.caFile = ca.caFile();
    options.destinationFolder = WithTrailingSlash(dir.Folder("lehdet" + std::to_string(n)));
    options.setTime = c.setTime;
    options.setClock = [](std::int64_t) { return true; };
    // Far longer than the test may take: only the cancel can end the wait.
    options.timeoutMs = 600000;
    ScriptedHost host;
    host.pressWhen = [&] {
      const auto asked = server.Requests();
      return std::find(asked.begin(), asked.end(), c.stalled) != asked.end();
    };
    const FetchRunResult run = FetchSelected(c.names, options, host);
    EXPECT_EQ(host.cancelAsked, 1);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(run.pastAccessCheck, c.pastCheck);
    EXPECT_EQ(run.saved, c.saved);
    EXPECT_FALSE(run.clockSet);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.progressClosed, 1);
    // The result says in words what happened; no error number.
    if (c.pastCheck) {
      EXPECT_NE(run.results.find("Haku keskeytetty...\nTallennettiin"), std::string::npos) << run.results;
    } else {
      EXPECT_EQ(run.results, "Haku keskeytetty...");
    }
    // A cancel must be reported only in words, never with this error number.
    EXPECT_EQ(run.results.find("1223"), std::string::npos) << run.results;
  }
}

TEST(FetchRunCancel, AServerThatNeverAnswersIsToldInWords) {
  test::TempFolder dir;
  test::TestCa ca(dir);
  ASSERT_TRUE(ca.ok());
  // The server never answers "/", so the 300 ms timeout ends the run before the access check.
  test::FetchTestServer server(dir, ca, R"({"stall_requests": ["/"]})");
  ASSERT_NE(server.port(), 0);
  FetchRunOptions options;
  options.server = server.Server();
  options.caFile = ca.caFile();
  options.destinationFolder = dir.Path();
  options.timeoutMs = 300;
  ScriptedHost host;
  const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
  EXPECT_FALSE(run.pastAccessCheck);
  EXPECT_NE(run.results.find("Palvelin ei vastannut ajoissa."), std::string::npos) << run.results;
}

TEST_F(FetchRun, WithoutAServerTheRunSaysWhereToSetOne) {
  // A server setting of only spaces counts as no server. The run shows no progress and no message,
  // and returns the fixed text that points to the settings.
  options.server = "  ";
  const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
  EXPECT_TRUE(run.noServer);
  EXPECT_FALSE(run.connected);
  EXPECT_EQ(run.results, kNoServerText);
  EXPECT_NE(run.results.find("Asetukset"), std::string::npos);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.progressShown, 0);
}

TEST_F(FetchRun, ServerDateSetsTheClockOnlyWhenAsked) {
  const auto before = std::chrono::system_clock::now();
  options.setTime = true;
  const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
  ASSERT_TRUE(clockSetTo.has_value());
  // The clock value must lie between the seconds of the server's Date header and that value plus
  // the time the run took plus one second.
  EXPECT_GE(*clockSetTo, 1321344751);
  EXPECT_LE(*clockSetTo, 1321344751 + 1 +
                             std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now() - before).count());
  EXPECT_TRUE(run.clockSet);
  // The results end with the 20-byte text that says the clock was set.
  EXPECT_EQ(run.results.substr(run.results.size() - 20), "Kellonaika asetettu.");

  clockSetTo.reset();
  // When setClock fails, clockSet stays false and the results say nothing about the clock.
  options.setClock = [](std::int64_t) { return false; };  // no right to set the clock
  const FetchRunResult refused = FetchSelected({"a.rvf"}, options, host);
  EXPECT_FALSE(refused.clockSet);
  EXPECT_EQ(refused.results.find("Kellonaika"), std::string::npos);
}

TEST(ReadFetchRunOptions, FromTheSettings) {
  test::TempSettings settings;
  CRavikaSettingHandler& h = settings.handler();
  test::TempFolder folders;
  const std::string second = folders.Folder("toka");
  PutSettingText(&h, setting::kSearchFolder.Numbered(1), folders / "eka");
  PutSettingText(&h, setting::kSearchFolder.Numbered(2), second);
  PutSettingText(&h, setting::kServer, "palvelin.example:8443");
  PutSettingText(&h, setting::kCAFile, "/etc/oma-ca.pem");
  PutSetting(&h, setting::kNetTimeOut, 2500);
  PutSettingText(&h, setting::kBadSoundFile, "huono.wav");
  PutSetting(&h, setting::kNoReplace, 1);

  FetchRunOptions options;
  std::string message;
  ASSERT_TRUE(ReadFetchRunOptions(options, message));
  EXPECT_EQ(options.server, "palvelin.example:8443");
  EXPECT_EQ(options.caFile, "/etc/oma-ca.pem");
  EXPECT_EQ(options.timeoutMs, 2500);
  EXPECT_TRUE(options.noReplace);
  EXPECT_TRUE(options.autoLogin);  // an absent key logs in when fetching
  // A bad-sound name without a folder is resolved against the program folder.
  EXPECT_EQ(options.soundFileBad, h.GetProgramFolder() + "huono.wav");
  // The first folder that exists is the destination.
  EXPECT_EQ(options.destinationFolder, second + "/");
  EXPECT_FALSE(FolderExists(folders / "eka"));
  EXPECT_EQ(options.searchFolders, (std::vector<std::string>{folders / "eka/", second + "/"}));

  // While none exists, the first one is made.
  PutSettingText(&h, setting::kSearchFolder.Numbered(2), "");
  // With the second setting cleared no folder exists, so the first one is created and chosen.
  ASSERT_TRUE(ReadFetchRunOptions(options, message));
  EXPECT_EQ(options.destinationFolder, folders / "eka/");
  EXPECT_TRUE(FolderExists(folders / "eka"));
}

TEST(ServerDate, OnlyTheStrictFormAfter2002IsAccepted) {
  struct Case {
    const char* header;
    bool ok;
  };
  // Only the first header is accepted. The rest are refused for an earlier year, a lowercase
  // month, a doubled space, hour 24, minute 60, day 32, a one-digit hour, a missing comma, a
  // missing GMT, or trailing text.
  for (const Case& c : {Case{"Tue, 15 Nov 2011 08:12:31 GMT", true},
                        Case{"Sun, 06 Nov 1994 08:49:37 GMT", false},
                        Case{"Tue, 15 Nov 2002 08:12:31 GMT", false},
                        Case{"Tue, 15 nov 2011 08:12:31 GMT", false},
                        Case{"Tue,  15 Nov 2011 08:12:31 GMT", false},
                        Case{"Tue, 15 Nov 2011 24:00:00 GMT", false},
                        Case{"Tue, 15 Nov 2011 08:60:00 GMT", false},
                        Case{"Tue, 32 Nov 2011 08:12:31 GMT", false},
                        Case{"Tue, 15 Nov 2011 8:12:31 GMT", false},
                        Case{"Tue 15 Nov 2011 08:12:31 GMT", false},
                        Case{"Tue, 15 Nov 2011 08:12:31", false},
                        Case{"Tue, 15 Nov 2011 08:12:31 GMT x", false}}) {
    std::int64_t seconds = 0;
    EXPECT_EQ(ParseServerDate(c.header, seconds), c.ok) << c.header;
    if (c.ok) {
      // This is the same seconds value the clock test expects from the shared server's Date
      // header.
      EXPECT_EQ(seconds, 1321344751);
    }
  }
}

TEST(FetchRunAccessCheck, AnswersOtherThanOkEndTheRunWithTheirText) {
  test::TempFolder dir;
  test::TestCa ca(dir);
  ASSERT_TRUE(ca.ok());
  struct Case {
    int status;
    std::string text;
  };
  for (const Case& c : {Case{404, "Scriptiä ei löydetty!"},
                        Case{500, "Palvelimelta saatiin odottamaton vastaus! 500"}}) {
    SCOPED_TRACE(c.status);
    // check_status makes the server answer the access check with that status. The run reports it
    // after the failed-login prefix, and the same text is shown once as a message.
    test::FetchTestServer server(dir, ca, R"({"check_status": )" + std::to_string(c.status) + "}",
                                 "check" + std::to_string(c.status));
    ASSERT_NE(server.port(), 0);
    FetchRunOptions options;
    options.server = server.Server();
    options.caFile = ca.caFile();
    options.destinationFolder = dir.Path();
    ScriptedHost host;
    const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
    EXPECT_FALSE(run.pastAccessCheck);
    EXPECT_EQ(run.results, "Palvelimelle kirjautuminen epäonnistui, virhe: " + c.text);
    EXPECT_EQ(host.messages, std::vector<std::string>{run.results});
    // The progress window was up while the check waited, so that it could be cancelled.
    EXPECT_EQ(host.progressShown, 1);
    EXPECT_EQ(host.progressClosed, 1);
  }
}

// Reuses the FetchRun fixture with a server that requires a user name and password. It assigns the
// base statics, so the inherited teardown frees its objects.
class FetchRunLogin : public FetchRun {
 protected:
  static void SetUpTestSuite() {
    dir_ = new test::TempFolder;
    ca_ = new test::TestCa(*dir_);
    server_ = new test::FetchTestServer(
        *dir_, *ca_,
        R"({"user": "lukija", "password": "salainen",
            "files": {"a.rvf": ")" + dir_->Write("a.rvf", "A") + R"("}})");
  }
};

TEST_F(FetchRunLogin, WithoutConsentTheAccessCheckFails) {
  // With autoLogin off and no scripted login, the dialog is declined once. The run then ends with
  // the cancel text and plays no sound.
  options.autoLogin = false;
  const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
  EXPECT_EQ(host.loginAsked, 1);
  EXPECT_FALSE(run.pastAccessCheck);
  EXPECT_EQ(run.results, "Palvelimelle kirjautuminen epäonnistui, virhe: Haku keskeytetty...");
  EXPECT_EQ(host.messages, std::vector<std::string>{run.results});
  EXPECT_EQ(run.sound, FetchEndSound::None);
}

TEST_F(FetchRunLogin, TheLoginDialogOrTheStoredLoginOpensTheServer) {
  options.autoLogin = false;
  // The first run opens the server through the dialog. The second uses the stored user and
  // password with autoLogin on and never opens the dialog.
  host.login = {{"lukija", "salainen"}};
  EXPECT_EQ(FetchSelected({"a.rvf"}, options, host).saved, 1);
  EXPECT_EQ(host.loginAsked, 1);

  ScriptedHost h;
  options.autoLogin = true;
  options.user = "lukija";
  options.password = "salainen";
  EXPECT_EQ(FetchSelected({"a.rvf"}, options, h).saved, 1);
  EXPECT_EQ(h.loginAsked, 0);
}

TEST_F(FetchRunLogin, ThePasswordNeverReachesTheLogOrTheResults) {
  const std::string log = work / "ravika.log";
  const std::string previous = LogFilePath();
  // Sends the log to the work folder for this test, and restores the old path before the log is
  // read.
  SetLogFilePath(log);
  options.user = "lukija";
  options.password = "salainen";
  const FetchRunResult good = FetchSelected({"a.rvf", "missing.rvf"}, options, host);
  options.password = "salainen-väärä";
  host.login = {{"lukija", "salainen-väärä"}};
  const FetchRunResult bad = FetchSelected({"a.rvf"}, options, host);
  SetLogFilePath(previous);
  std::string logged;
  ReadWholeFile(log, logged);
  for (const std::string& text : {logged, good.results, bad.results}) {
    // The password, right or wrong, must appear in neither the log nor either run's results.
    EXPECT_EQ(text.find("salainen"), std::string::npos) << text;
  }
}

TEST_F(FetchRunLogin, WrongLoginIsAskedAgainAndTheLoopEnds) {
  host.login = {{"lukija", "väärä"}};
  const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
  EXPECT_FALSE(run.pastAccessCheck);
  EXPECT_GT(host.loginAsked, 1);
  // A wrong password is asked for again, but only a bounded number of times.
  EXPECT_LE(host.loginAsked, 6);
}

TEST_F(FetchRun, UntrustedCertificateOrWrongHostNameIsRefused) {
  struct Case {
    std::string server;
    std::string caFile;
  };
  // The first case has no CA file, so the certificate is not trusted. The second reaches the
  // server by IP address, which does not match the certificate's host name. Either way no request
  // reaches the server.
  for (const Case& c : {Case{server_->Server(), ""},
                        Case{"127.0.0.1:" + std::to_string(server_->port()), ca_->caFile()}}) {
    SCOPED_TRACE(c.server);
    options.server = c.server;
    options.caFile = c.caFile;
    const std::size_t before = server_->Requests().size();
    const FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
    EXPECT_FALSE(run.pastAccessCheck);
    EXPECT_NE(run.results.find("HTTPSendRequest-funktio epäonnistui"), std::string::npos)
        << run.results;
    EXPECT_EQ(server_->Requests().size(), before);
  }
}

TEST_F(FetchRun, RefusedConnectionAndBadServerSetting) {
  // Port 1 refuses the connection, which fails the access check.
  options.server = "localhost:1";
  FetchRunResult run = FetchSelected({"a.rvf"}, options, host);
  EXPECT_EQ(run.results,
            "Palvelimelle kirjautuminen epäonnistui, virhe: Yhteyttä palvelimelle ei voitu "
            "muodostaa!HTTPSendRequest-funktio epäonnistui, virhekoodi: 12029");
  // A port that is not a number stops the run before it connects, and the failure is shown as a
  // message.
  options.server = "localhost:ei";
  run = FetchSelected({"a.rvf"}, options, host);
  EXPECT_FALSE(run.connected);
  EXPECT_EQ(host.messages.back(), "Internet-yhteyden luominen ei onnistu!  Virhekoodi: 12005");
}

TEST_F(FetchRun, NothingTickedAsksForATick) {
  // An empty selection sets nothingSelected and shows exactly one message.
  const FetchRunResult run = FetchSelected({}, options, host);
  EXPECT_TRUE(run.nothingSelected);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].rfind("Yhtään ladattavaa julkaisua ei ole valittu.", 0), 0u);
}

}  // namespace
}  // namespace rv
