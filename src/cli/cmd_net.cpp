// The network client from the command line: reading URLs with the asynchronous transport, and
// a fetch run of the fetch screen without its window.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_settings.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/net/fetch_run.h"
#include "core/net/fetch_settings.h"
#include "core/net/fetch_texts.h"
#include "core/net/time_inet.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"

namespace rv::cli {
namespace {

constexpr const char* kGetUsage =
    "get [--ca FILE] [--user U] [--password-file FILE] [--timeout MS] URL... [--to PATH...] "
    "(or the password in RAVIKA_PASSWORD)";
constexpr const char* kFetchUsage =
    "fetch [--server HOST[:PORT]] [--ca FILE] [--user U] [--password-file FILE] [--to DIR] "
    "[--replace|--no-replace] [--timeout MS] NAME... (or the password in RAVIKA_PASSWORD; "
    "exit 0 only when every name was fetched or kept)";
// A password on the command line is visible to every user of the machine (ps, /proc).
constexpr const char* kNoPasswordArgument =
    "--password is not accepted: give the password in a file (--password-file FILE) or in "
    "the environment variable RAVIKA_PASSWORD";

// The password of --password-file (the file's first line) or else of RAVIKA_PASSWORD; false
// when the file cannot be read.
bool ReadPassword(const std::string& file, std::string& password) {
  // The password is cleared first, so nothing from a previous value survives. With no file, the
  // environment variable is used when set and the password stays empty otherwise; both cases
  // return true. Only an unreadable file fails.
  password.clear();
  if (file.empty()) {
    if (const char* env = std::getenv("RAVIKA_PASSWORD")) password = env;
    return true;
  }
  std::string text;
  if (!ReadWholeFile(file, text)) return false;
  // Only the text before the first CR or LF is kept, so "secret\r\nmore" gives "secret"; a file
  // without a line break gives its whole content. The whole read buffer is then wiped, because it
  // also holds the password.
  password = text.substr(0, text.find_first_of("\r\n"));
  WipeSecret(text);
  return true;
}

// Waits for the transport's end notification; no login is given when the server asks.
class WaitingOwner : public ITimeInetOwner {
 public:
  // Progress notifications are ignored. Any other notification is taken as the end, and its second
  // value becomes the result that Wait returns. The lock and notify_all pair with the predicate in
  // Wait.
  void PostInetNotify(int, int first, int second) override {
    if (first == kInetNotifyProgress) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_result = second;
    m_done = true;
    m_ready.notify_all();
  }
  int SendInetNotify(int, int, int) override { return 0; }
  void RemovePendingInetNotifies(int) override {}
  // The predicate returns at once if the end arrived before Wait was called, and it also guards
  // against spurious wakeups.
  int Wait() {
    std::unique_lock<std::mutex> lock(m_lock);
    m_ready.wait(lock, [&] { return m_done; });
    return m_result;
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_ready;
  bool m_done = false;
  int m_result = 0;
};

int Get(const Args& args) {
  std::vector<std::string> urls;
  std::vector<std::string> paths;
  std::string ca;
  std::string user;
  std::string passwordFile;
  // The timeout is in milliseconds. --timeout goes through atoi, so a non-numeric value becomes 0.
  int timeout = 10000;
  bool toPaths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An option given last, without its value, falls through to the "--" test below and gives the
    // usage error.
    const bool hasValue = i + 1 < args.size();
    if (a == "--ca" && hasValue) {
      ca = args[++i];
    } else if (a == "--user" && hasValue) {
      user = args[++i];
    } else if (a == "--password-file" && hasValue) {
      passwordFile = args[++i];
    } else if (a == "--password") {
      return Fail(kNoPasswordArgument);
    } else if (a == "--timeout" && hasValue) {
      timeout = std::atoi(args[++i].c_str());
    } else if (a == "--to") {
      toPaths = true;
    } else if (a.rfind("--", 0) == 0) {
      return Fail(std::string("usage: ") + kGetUsage);
    } else {
      (toPaths ? paths : urls).push_back(a);
    }
  }
  // With --to, there must be exactly one path for each URL. A --to followed by no paths therefore
  // fails, because 0 differs from the URL count.
  if (urls.empty() || (toPaths && paths.size() != urls.size()))
    return Fail(std::string("usage: ") + kGetUsage);
  std::string urlLines;
  std::string pathLines;
  // URLs and paths are joined one per line, so two URLs a and b become "a\nb".
  for (std::size_t i = 0; i < urls.size(); ++i) {
    urlLines += (i ? "\n" : "") + urls[i];
    if (toPaths) pathLines += (i ? "\n" : "") + paths[i];
  }
  std::string password;
  if (!ReadPassword(passwordFile, password)) return Fail("cannot read " + passwordFile);
  WaitingOwner owner;
  CTimeInet inet;
  if (!inet.Init(&owner, 1, false, true)) return Fail(inet.GetErrorText());
  inet.SetCaFile(ca);
  inet.SetTimeout(timeout);
  inet.SetCredentials(user, password);
  // The local copy of the password is wiped as soon as the transport has it.
  WipeSecret(password);
  // ReadFile only starts the transfer. Completion arrives through the owner, and a non-zero result
  // from Wait is reported with the transport's error text.
  if (!inet.ReadFile(urlLines, pathLines, false)) return Fail(inet.GetErrorText());
  if (owner.Wait() != 0) return Fail(inet.GetErrorText());
  if (!toPaths) {
    std::string data;
    inet.GetReadData(data);
    // fwrite writes the bytes as they are, so binary data and embedded zero bytes reach standard
    // output intact.
    std::fwrite(data.data(), 1, data.size(), stdout);
  }
  return 0;
}

// The run's questions answered from the command line: the replace question by --replace or
// --no-replace, else asked on the terminal (without one the copy is kept); no login dialog (the
// login comes with --user and the password, or from the settings).
class CliFetchHost : public IFetchRunHost {
 public:
  enum class Replace { Ask, Yes, No };
  explicit CliFetchHost(Replace replace) : m_replace(replace) {}
  void ShowProgress() override {}
  void CloseProgress() override {}
  void SetProgressCaption(const std::string&) override {}
  void SetProgressFile(const std::string&) override {}
  void SetProgressSize(std::uint64_t) override {}
  void SetProgressPercent(int) override {}
  bool PumpProgress() override { return false; }
  FetchAnswer AskCancel() override { return FetchAnswer::No; }
  FetchAnswer AskReplace(const std::string& fileName) override {
    // A --replace or --no-replace flag answers without asking. Without a terminal on standard
    // input the answer is No, so an unattended run never blocks. Only a line starting with k or K
    // gives Yes; end of input gives No.
    if (m_replace != Replace::Ask) return m_replace == Replace::Yes ? FetchAnswer::Yes : FetchAnswer::No;
    if (!::isatty(STDIN_FILENO)) return FetchAnswer::No;
    std::fprintf(stderr, "%s (k/e) ",
                 FormatInserts(FetchText(fetch_text::kAskReplace), {fileName}).c_str());
    char line[16] = {};
    if (!std::fgets(line, sizeof line, stdin)) return FetchAnswer::No;
    return line[0] == 'k' || line[0] == 'K' ? FetchAnswer::Yes : FetchAnswer::No;
  }
  bool AskLogin(std::string&, std::string&) override { return false; }
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }

 private:
  Replace m_replace;
};

int Fetch(const Args& args) {
  std::string error;
  // The user's settings are read first, so the options start from them and the command-line flags
  // below override them.
  if (!UseUserSettings(error)) return Fail(error);
  FetchRunOptions options;
  std::string folderMessage;
  // A failure here only prints its folder message; the run still goes on with the options as read.
  if (!ReadFetchRunOptions(options, folderMessage)) std::fprintf(stderr, "%s\n", folderMessage.c_str());
  CliFetchHost::Replace replace = CliFetchHost::Replace::Ask;
  std::string passwordFile;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--server" && hasValue) {
      options.server = args[++i];
    } else if (a == "--ca" && hasValue) {
      options.caFile = args[++i];
    } else if (a == "--user" && hasValue) {
      // Giving a user name turns automatic login on.
      options.user = args[++i];
      options.autoLogin = true;
    } else if (a == "--password-file" && hasValue) {
      passwordFile = args[++i];
    } else if (a == "--password") {
      return Fail(kNoPasswordArgument);
    } else if (a == "--to" && hasValue) {
      std::error_code ec;
      // The folder is made absolute, normalized, given a trailing slash and created. It is also
      // put first among the search folders, so files already there are found first.
      const std::string folder =
          WithTrailingSlash(std::filesystem::absolute(args[++i], ec).lexically_normal().string());
      if (!CreateFolders(folder)) return Fail("cannot create " + folder);
      options.destinationFolder = folder;
      options.searchFolders.insert(options.searchFolders.begin(), folder);
    } else if (a == "--timeout" && hasValue) {
      options.timeoutMs = std::atoi(args[++i].c_str());
    } else if (a == "--replace" || a == "--no-replace") {
      // Either flag answers the question, over the NoReplace setting.
      replace = a == "--replace" ? CliFetchHost::Replace::Yes : CliFetchHost::Replace::No;
      // --replace also clears noReplace, and --no-replace sets it, whatever the settings said.
      options.noReplace = replace == CliFetchHost::Replace::No;
    } else if (a.rfind("--", 0) == 0) {
      return Fail(std::string("usage: ") + kFetchUsage);
    } else {
      names.push_back(a);
    }
  }
  if (names.empty()) return Fail(std::string("usage: ") + kFetchUsage);
  if (!ReadPassword(passwordFile, options.password)) return Fail("cannot read " + passwordFile);
  // A non-empty password, from the file or the environment, also turns automatic login on.
  if (!options.password.empty()) options.autoLogin = true;
  CliFetchHost host(replace);
  FetchRunResult run = FetchSelected(names, options, host);
  // The password is wiped as soon as the run no longer needs it.
  WipeSecret(options.password);
  if (run.noServer) run.results += "\nKomentorivillä palvelimen voi antaa valitsimella --server.";
  std::fputs(run.results.c_str(), stdout);
  // A final newline is added only when the results are non-empty and lack one.
  if (!run.results.empty() && run.results.back() != '\n') std::fputc('\n', stdout);
  // A script learns from the status whether everything it asked for is on the computer.
  return run.pastAccessCheck && run.failed == 0 && !run.cancelled ? 0 : 1;
}

const Registrar kGet({"get", kGetUsage, Get});
const Registrar kFetch({"fetch", kFetchUsage, Fetch});

}  // namespace
}  // namespace rv::cli
