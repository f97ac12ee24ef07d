// The network client from the command line: reading URLs with the asynchronous transport, and
// a fetch run of the fetch screen without its window.
#include <cstdio>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/cli_settings.h"
#include "core/base/paths.h"
#include "core/net/fetch_run.h"
#include "core/net/time_inet.h"
#include "core/settings/ravika_setting_handler.h"
#include "core/settings/settings_setup.h"

namespace rv::cli {
namespace {

constexpr const char* kGetUsage =
    "get [--ca FILE] [--user U] [--password P] [--timeout MS] URL... [--to PATH...]";
constexpr const char* kFetchUsage =
    "fetch [--server HOST[:PORT]] [--ca FILE] [--user U] [--password P] [--to DIR] "
    "[--replace|--no-replace] [--timeout MS] NAME...";

// Waits for the transport's end notification; no login is given when the server asks.
class WaitingOwner : public ITimeInetOwner {
 public:
  void PostInetNotify(int, int first, int second) override {
    if (first == kInetNotifyProgress) return;
    std::lock_guard<std::mutex> lock(m_lock);
    m_result = second;
    m_done = true;
    m_ready.notify_all();
  }
  int SendInetNotify(int, int, int) override { return 0; }
  void RemovePendingInetNotifies(int) override {}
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
  std::string password;
  int timeout = 10000;
  bool toPaths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--ca" && hasValue) {
      ca = args[++i];
    } else if (a == "--user" && hasValue) {
      user = args[++i];
    } else if (a == "--password" && hasValue) {
      password = args[++i];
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
  if (urls.empty() || (toPaths && paths.size() != urls.size()))
    return Fail(std::string("usage: ") + kGetUsage);
  std::string urlLines;
  std::string pathLines;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    urlLines += (i ? "\n" : "") + urls[i];
    if (toPaths) pathLines += (i ? "\n" : "") + paths[i];
  }
  WaitingOwner owner;
  CTimeInet inet;
  if (!inet.Init(&owner, 1, false, true)) return Fail(inet.GetErrorText());
  inet.SetCaFile(ca);
  inet.SetTimeout(timeout);
  inet.SetCredentials(user, password);
  if (!inet.ReadFile(urlLines, pathLines, false)) return Fail(inet.GetErrorText());
  if (owner.Wait() != 0) return Fail(inet.GetErrorText());
  if (!toPaths) {
    std::string data;
    inet.GetReadData(data);
    std::fwrite(data.data(), 1, data.size(), stdout);
  }
  return 0;
}

// The run's questions answered from the command line: the replace question by the flag, no
// login dialog (the login comes with --user and --password or from the settings).
class CliFetchHost : public IFetchRunHost {
 public:
  explicit CliFetchHost(bool replace) : m_replace(replace) {}
  void ShowProgress() override {}
  void CloseProgress() override {}
  void SetProgressCaption(const std::string&) override {}
  void SetProgressFile(const std::string&) override {}
  void SetProgressSize(std::uint64_t) override {}
  void SetProgressPercent(int) override {}
  bool PumpProgress() override { return false; }
  FetchAnswer AskCancel() override { return FetchAnswer::No; }
  FetchAnswer AskReplace(const std::string&) override {
    return m_replace ? FetchAnswer::Yes : FetchAnswer::No;
  }
  bool AskLogin(std::string&, std::string&) override { return false; }
  void ShowMessage(const std::string& text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
  }

 private:
  bool m_replace;
};

int Fetch(const Args& args) {
  std::string error;
  if (!UseUserSettings(error)) return Fail(error);
  FetchRunOptions options;
  std::string folderMessage;
  if (!ReadFetchRunOptions(options, folderMessage)) std::fprintf(stderr, "%s\n", folderMessage.c_str());
  bool replace = false;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--server" && hasValue) {
      options.server = args[++i];
    } else if (a == "--ca" && hasValue) {
      options.caFile = args[++i];
    } else if (a == "--user" && hasValue) {
      options.user = args[++i];
      options.autoLogin = true;
    } else if (a == "--password" && hasValue) {
      options.password = args[++i];
      options.autoLogin = true;
    } else if (a == "--to" && hasValue) {
      std::error_code ec;
      const std::string folder =
          WithTrailingSlash(std::filesystem::absolute(args[++i], ec).lexically_normal().string());
      if (!CreateFolders(folder)) return Fail("cannot create " + folder);
      options.destinationFolder = folder;
      options.searchFolders.insert(options.searchFolders.begin(), folder);
    } else if (a == "--timeout" && hasValue) {
      options.timeoutMs = std::atoi(args[++i].c_str());
    } else if (a == "--replace" || a == "--no-replace") {
      replace = a == "--replace";
      // Asked for replacing, the NoReplace setting does not keep the question from being asked.
      if (replace) options.noReplace = false;
    } else if (a.rfind("--", 0) == 0) {
      return Fail(std::string("usage: ") + kFetchUsage);
    } else {
      names.push_back(a);
    }
  }
  if (names.empty()) return Fail(std::string("usage: ") + kFetchUsage);
  CliFetchHost host(replace);
  const FetchRunResult run = FetchSelected(names, options, host);
  std::fputs(run.results.c_str(), stdout);
  if (!run.results.empty() && run.results.back() != '\n') std::fputc('\n', stdout);
  return run.pastAccessCheck ? 0 : 1;
}

const Registrar kGet({"get", kGetUsage, Get});
const Registrar kFetch({"fetch", kFetchUsage, Fetch});

}  // namespace
}  // namespace rv::cli
