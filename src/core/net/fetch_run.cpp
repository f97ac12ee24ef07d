/*
 * Runs a fetch without any window. FetchSelected opens a CFetchConnection, removes stale temporary
 * downloads and checks access to "/". It then expands each pattern into listed file names through
 * FetchList, downloads each name with FetchFile and, when asked, sets the clock from the server's
 * Date header. Every wait pumps the host through CancelWatch, so a cancel press aborts the
 * connection and each later request fails at once. FetchFile follows 302 answers as aliases, asks
 * before replacing a copy found in a search folder, and hands a 200 body to CopyBody, which
 * commits only a whole body.
 */
#include "core/net/fetch_run.h"

#include <strings.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "core/net/fetch_texts.h"
#include "core/net/net_names.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_keys.h"

namespace rv {

namespace {

using Clock = std::chrono::steady_clock;
using namespace fetch_text;

// The server script that every list request and download goes to; the name or pattern follows the
// '?', percent-encoded.
constexpr const char* kQueryPath = "/cgi-bin/etsinimella.cgi?";
constexpr std::size_t kBlockSize = 16384;
constexpr auto kPercentPeriod = std::chrono::milliseconds(2000);
// A server's list body larger than this is not a list.
constexpr std::size_t kMaxListBody = 4 * 1024 * 1024;
// Aliases followed for one name before the download gives up.
constexpr int kMaxAliases = 10;

std::string Msg(int id, std::initializer_list<std::string_view> inserts = {}) {
  return FormatInserts(FetchText(id), inserts);
}

// Case-insensitive substring search, so "Application/RVF-List" still matches "rvf-list".
bool ContainsNoCase(const std::string& text, const char* part) {
  return strcasestr(text.c_str(), part) != nullptr;
}

// The system's text for an error number, then a line break and the same text again: the
// "system details" that follow a local write or a network read failure.
std::string SystemDetails(int error) {
  const std::string text = std::strerror(error);
  return text + "\n" + text;
}

// The run's cancel button. The connection pumps the window while a request waits and between
// the blocks of a download; a press asks 30104, and Yes aborts whatever the connection is doing.
class CancelWatch {
 public:
  CancelWatch(IFetchRunHost& host, CFetchConnection& connection)
      : host_(host), connection_(connection) {}
  void Poll() {
    // Nothing is asked once the connection is aborted, and only a press since the last pump leads
    // to the question; No or Cancel lets the run go on.
    if (connection_.Cancelled() || !host_.PumpProgress()) return;
    if (host_.AskCancel() == FetchAnswer::Yes) connection_.Abort();
  }

 private:
  IFetchRunHost& host_;
  CFetchConnection& connection_;
};

std::string TrimRight(std::string s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
  return s;
}

// Searches the folders in settings order and stops at the first one that holds the name, so a copy
// in a later folder is not seen.
bool FindExisting(const FetchRunOptions& options, const std::string& fileName, std::string& path) {
  for (const std::string& folder : options.searchFolders) {
    const std::string candidate = WithTrailingSlash(folder) + fileName;
    if (FileExists(candidate)) {
      path = candidate;
      return true;
    }
  }
  return false;
}

// The same device and inode mean one file even when the paths are spelled differently; false when
// either path cannot be stat'ed.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// Copies the body of a 200 answer into the download's temporary file, which takes the file's
// name only when the body came whole: as many bytes as announced (or, without an announced
// size, a clean end) and no transfer error. Anything else leaves the old file as it was.
FetchFileResult CopyBody(CFetchConnection& connection, const std::optional<std::uint64_t>& size,
                         const std::string& fileName, IFetchRunHost& host, std::string& message) {
  std::vector<char> block(kBlockSize);
  std::uint64_t written = 0;
  auto lastPercent = Clock::now();
  int shown = 0;
  auto fail = [&](std::string text) {
    connection.DiscardLocalFile();
    message = std::move(text);
    return FetchFileResult::Failed;
  };
  for (;;) {
    // Pumping before each read lets a cancel press abort between blocks, not only while a read
    // waits.
    connection.Pump();
    if (connection.Cancelled()) return fail(Msg(kCancelled));
    std::size_t got = 0;
    if (!connection.Read(block.data(), block.size(), got)) {
      // An aborted read also fails, so the cancel check comes first and the result reads as
      // cancelled rather than as cut short.
      if (connection.Cancelled()) return fail(Msg(kCancelled));
      connection.AppendError(Msg(kReadFailed, {std::to_string(connection.LastError())}));
      return fail(FormatInserts(kCutShortText, {fileName}));
    }
    // A read of zero bytes is the end of the body; when no size was announced, that clean end is
    // enough.
    if (got == 0) break;
    if (!connection.WriteLocalFile(block.data(), got)) {
      const int error = int(connection.LastError());
      return fail(Msg(kWriteFailed, {std::strerror(error), fileName}) + " " + SystemDetails(error));
    }
    written += got;
    const auto now = Clock::now();
    if (now - lastPercent >= kPercentPeriod) {
      lastPercent = now;
      const std::uint64_t total = size.value_or(0);
      // With no announced size the total is 0 and each update shows 100; with 1000 announced and
      // 250 written it shows 25, and past the total it stays at 100.
      const int percent = written >= total ? 100 : int(written * 100 / total);
      if (percent != shown) host.SetProgressPercent(percent);
      shown = percent;
    }
  }
  // For example, Content-Length 1000 with a body that ended after 600 bytes: the temporary file is
  // dropped and the text says the file was cut short.
  if (size && written != *size) return fail(FormatInserts(kCutShortText, {fileName}));
  // CommitLocalFile removes the temporary file itself when it fails, so no DiscardLocalFile is
  // needed here.
  if (!connection.CommitLocalFile()) {
    const int error = int(connection.LastError());
    message = Msg(kWriteFailed, {std::strerror(error), fileName}) + " " + SystemDetails(error);
    return FetchFileResult::Failed;
  }
  message = Msg(kSaved, {fileName});
  return FetchFileResult::Saved;
}

// The access check: "/" must answer 200 with a content type. `message` is the check's own text.
bool CheckAccess(CFetchConnection& connection, std::string& message) {
  if (!connection.Get("/", FetchRequestKind::Check, true)) return false;
  const int status = connection.Status();
  std::string contentType;
  const bool hasType = connection.Header("Content-Type", contentType);
  connection.DiscardBody();
  // Success needs both: a 200 without a Content-Type is reported as an unexpected answer with its
  // status.
  if (status == 200 && hasType) return true;
  if (status == 404) {
    message = kScriptNotFoundText;
  } else if (status == 401) {
    message = Msg(kLoginFailed);
  } else {
    message = Msg(kUnexpectedAnswer) + " " + std::to_string(status);
  }
  return false;
}

// Sets the clock from the server's Date header; false leaves it alone.
bool SetClockFromServer(CFetchConnection& connection, const FetchRunOptions& options) {
  // The start is taken before the request so the whole seconds the answer took are added to the
  // server's date; a 3-second wait sets the clock 3 seconds past the header.
  const auto start = Clock::now();
  if (!connection.Get("/index.htm", FetchRequestKind::Check, true)) return false;
  std::string date;
  const bool has = connection.Header("Date", date);
  connection.CloseRequest();
  std::int64_t seconds = 0;
  // A missing header, or one longer than 255 bytes, is refused without parsing.
  if (!has || date.size() > 255 || !ParseServerDate(date, seconds)) return false;
  seconds += std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
  return options.setClock ? options.setClock(seconds) : SetSystemClock(seconds);
}

}  // namespace

bool ReadFetchRunOptions(FetchRunOptions& options, std::string& message) {
  const CRavikaReg reg;
  using namespace setting;
  options.server = reg.GetText(kServer);
  options.user = reg.GetText(kUserName);
  options.autoLogin = reg.GetFlag(kAutoLogin, SettingReader::Fetching);
  options.noReplace = reg.GetFlag(kNoReplace);
  options.setTime = reg.GetFlag(kSetTime);
  options.soundNotify = reg.GetFlag(kSoundNotify);
  // After the home folder is expanded, a relative sound path is taken from the program folder; an
  // absolute or empty one stays as it is.
  auto sound = [&](const SettingKey& key) {
    const std::string value = ExpandHomeFolder(reg.GetText(key));
    return value.empty() || !IsRelativePath(value) ? value : reg.GetProgramFolder() + value;
  };
  options.soundFile = sound(kSoundFile);
  options.soundFileBad = sound(kBadSoundFile);
  options.caFile = ExpandHomeFolder(reg.GetText(kCAFile));
  options.timeoutMs = reg.GetInt(kNetTimeOut);
  options.searchFolders.clear();
  for (int i = 1; i <= reg.GetSearchFolderMaxCount(); ++i) {
    const std::string folder = ExpandHomeFolder(reg.GetText(kSearchFolder.Numbered(i)));
    if (!folder.empty()) options.searchFolders.push_back(WithTrailingSlash(folder));
  }
  std::string folder;
  if (GetFirstSearchFolder(reg, folder)) {
    options.destinationFolder = WithTrailingSlash(folder);
    return true;
  }
  options.destinationFolder = "./";
  message = Msg(kNoPublicationFolder);
  return false;
}

std::set<std::string> ParseListBody(std::string_view body) {
  std::set<std::string> names;
  std::size_t pos = 0;
  // Splits on any white space, so one name per line and several names on a line both work.
  while (pos < body.size()) {
    while (pos < body.size() && std::isspace(static_cast<unsigned char>(body[pos]))) ++pos;
    std::size_t end = pos;
    while (end < body.size() && !std::isspace(static_cast<unsigned char>(body[end]))) ++end;
    // Each word is converted from 8-bit text before the checks, so the set holds UTF-8 names;
    // "a.rvf" (5 bytes) is kept, ".rvf" alone is not.
    const std::string word = AnsiToUtf8(body.substr(pos, end - pos));
    // A listed name becomes a local file name: one that would leave the folder is dropped.
    if (word.size() > 4 && word.find(".rvf") != std::string::npos && IsSafeFileName(word))
      names.insert(word);
    pos = end;
  }
  return names;
}

bool FetchList(CFetchConnection& connection, const std::string& pattern, IFetchRunHost& host,
               std::set<std::string>& names) {
  // Keeps the pattern up to and including its first asterisk, so "ab*c*" asks for "ab*". Without
  // an asterisk, find gives npos, npos + 1 wraps to 0, and the cut is empty.
  const std::string cut = pattern.substr(0, pattern.find('*') + 1);
  if (!connection.Get(kQueryPath + PercentEncode(cut), FetchRequestKind::Check, true))
    return false;
  std::string contentType;
  connection.Header("Content-Type", contentType);
  // A body that is not a list is discarded with a note in the error text, and the pattern still
  // counts as done (true), whatever its status.
  if (!ContainsNoCase(contentType, "rvf-list")) {
    connection.AppendError(Msg(kBadContentType, {contentType}));
    connection.DiscardBody();
    return true;
  }
  const int status = connection.Status();
  if (status == 404) {
    connection.AppendError(Msg(kPatternNotFound, {cut}));
    host.ShowMessage(connection.RawHeaders());
    return false;
  }
  if (status == 401) {
    connection.AppendError(Msg(kLoginFailed));
    return false;
  }
  if (status != 200) {
    connection.AppendError(Msg(kUnexpectedAnswer));
    return false;
  }
  std::string body;
  char buffer[4096];
  std::size_t got = 0;
  do {
    // A read failure and a body growing past kMaxListBody end alike: a cancel is reported as such,
    // and anything else with the connection's last error number.
    if (!connection.Read(buffer, sizeof buffer, got) || body.size() + got > kMaxListBody) {
      if (connection.Cancelled()) {
        connection.AppendError(Msg(kCancelled));
        return false;
      }
      connection.AppendError(Msg(kTempReadFailedNet) + std::to_string(connection.LastError()) +
                             " " + SystemDetails(int(connection.LastError())));
      return false;
    }
    body.append(buffer, got);
  } while (got > 0);
  const std::set<std::string> listed = ParseListBody(body);
  names.insert(listed.begin(), listed.end());
  return true;
}

FetchFileResult FetchFile(CFetchConnection& connection, const std::string& name,
                          const std::string& title, const FetchRunOptions& options,
                          IFetchRunHost& host, std::string& message) {
  host.SetProgressCaption(Msg(kFetchingInfo));
  host.SetProgressPercent(0);
  // objectPath and fileName start as the requested name and change with each 302 alias; `name`
  // stays for the messages and the progress window.
  std::string objectPath = kQueryPath + PercentEncode(name);
  std::string fileName = name;
  // The copy in a search folder the user agreed to replace; it goes once the new one is saved.
  std::string replacing;
  // A copy of the file not yet agreed to be replaced, in `existing`.
  auto unasked = [&](std::string& existing) {
    return FindExisting(options, fileName, existing) && existing != replacing;
  };
  // Whether `existing` may be replaced (NoReplace, else the user's answer). Kept, the answer's
  // body is not read and the download ends with 30131.
  auto consent = [&](const std::string& existing) {
    if (!options.noReplace && host.AskReplace(fileName) == FetchAnswer::Yes) {
      replacing = existing;
      return true;
    }
    connection.CloseRequest();
    message = Msg(kNotReplaced, {fileName});
    return false;
  };
  // Each pass is one request, and a 302 or a Yes to replacing loops back. `alias` counts every
  // pass, and the 302 branch refuses once it reaches kMaxAliases.
  for (int alias = 0;; ++alias) {
    host.SetProgressFile(name);
    host.SetProgressSize(0);
    host.SetProgressPercent(0);
    connection.Pump();
    if (!connection.Get(objectPath, FetchRequestKind::Download, true))
      return FetchFileResult::Failed;
    const int status = connection.Status();
    if (status == 302) {
      std::string location;
      connection.Header("Location", location);
      std::string newPath;
      std::string newName;
      if (alias >= kMaxAliases ||
          !ResolveLocation(location, connection.Server(), connection.Port(), newPath, newName)) {
        message = FormatInserts(kRefusedLocationText, {location});
        return FetchFileResult::Failed;
      }
      objectPath = newPath;
      fileName = newName;
      std::string existing;
      // The alias's own name may already exist in a search folder, so the question is asked before
      // the alias is requested.
      if (unasked(existing) && !consent(existing)) return FetchFileResult::NotReplaced;
      continue;
    }
    std::string contentType;
    if (!connection.Header("Content-Type", contentType)) {
      message = Msg(kUnexpectedAnswer);
      return FetchFileResult::Failed;
    }
    // A content type without "ravika" is taken as the server not having the file, whatever the
    // status.
    if (!ContainsNoCase(contentType, "ravika")) {
      message = Msg(kFileNotFound, {name});
      connection.DiscardBody();
      return FetchFileResult::NotFound;
    }
    if (status == 404) {
      message = Msg(kFileNotFound, {name});
      connection.AppendError(message);
      return FetchFileResult::NotFound;
    }
    if (status == 401) {
      message = Msg(kLoginFailed);
      return FetchFileResult::Failed;
    }
    if (status != 200) {
      message = Msg(kUnexpectedAnswer);
      return FetchFileResult::Failed;
    }
    std::optional<std::uint64_t> size;
    std::string length;
    // Content-Length counts only when it is all digits; otherwise the size stays unknown and
    // CopyBody accepts any clean end.
    if (connection.Header("Content-Length", length) && !length.empty() &&
        length.find_first_not_of("0123456789") == std::string::npos)
      size = std::strtoull(length.c_str(), nullptr, 10);
    host.SetProgressSize(size.value_or(0));
    // A name that would leave the destination folder is no name to save under.
    if (!IsSafeFileName(fileName)) {
      message = Msg(kNoFileName);
      return FetchFileResult::NoFileName;
    }
    std::string existing;
    // `replacing` makes a copy already agreed to count as asked, so the pass after Yes goes on to
    // the download.
    if (unasked(existing)) {
      if (!consent(existing)) return FetchFileResult::NotReplaced;
      // No body waits while the user answers: after Yes the file is asked for again.
      connection.CloseRequest();
      continue;
    }
    if (!connection.CreateLocalFile(fileName)) return FetchFileResult::Failed;
    host.SetProgressCaption(Msg(kSaving, {title}));
    const FetchFileResult result = CopyBody(connection, size, fileName, host, message);
    // The agreed copy is removed only after a successful save, and only when it is not the file
    // just written, as when the match was in the destination folder.
    if (result == FetchFileResult::Saved && !replacing.empty() &&
        !SameFile(replacing, connection.LocalPath()))
      ::unlink(replacing.c_str());
    return result;
  }
}

FetchRunResult FetchSelected(const std::vector<std::string>& names,
                             const FetchRunOptions& options, IFetchRunHost& host) {
  FetchRunResult run;
  const std::set<std::string> selected(names.begin(), names.end());
  if (selected.empty()) {
    run.nothingSelected = true;
    host.ShowMessage(Msg(kNothingSelected));
    return run;
  }
  if (options.server.find_first_not_of(" \t") == std::string::npos) {
    run.noServer = true;
    run.results = kNoServerText;
    return run;
  }
  CFetchConnection connection;
  connection.SetTimeout(options.timeoutMs);
  connection.SetCaFile(options.caFile);
  connection.SetLoginPrompt(
      [&host](std::string& user, std::string& password) { return host.AskLogin(user, password); });
  if (!connection.Open(options.server, options.destinationFolder)) {
    host.ShowMessage(Msg(kNoInternet, {std::to_string(connection.LastError())}));
    return run;
  }
  run.connected = true;
  if (options.autoLogin) connection.SetCredentials(options.user, options.password);
  // Called before any download of this run, because it also removes this process's own temporary
  // files.
  RemoveStaleDownloads(options.destinationFolder);

  // The progress window is up from the first request on, so that every wait can be cancelled.
  CancelWatch cancel(host, connection);
  connection.SetPump([&cancel] { cancel.Poll(); });
  host.ShowProgress();
  std::string checkMessage;
  // A cancel during the check also ends the run here, reported as cancelled rather than as a
  // failed login.
  if (!CheckAccess(connection, checkMessage) || connection.Cancelled()) {
    // The pump refers to `cancel` and the host, so it is cleared before the progress window
    // closes.
    connection.SetPump({});
    host.CloseProgress();
    if (connection.Cancelled()) {
      run.cancelled = true;
      run.results = Msg(kCancelled);
      return run;
    }
    run.results = Msg(kServerLoginFailed, {checkMessage + connection.ErrorText()});
    host.ShowMessage(run.results);
    return run;
  }
  run.pastAccessCheck = true;

  std::set<std::string> expanded;
  // Plain names go straight into the set; each pattern starts with a cleared error text, so a
  // failed list adds only its own text to the results.
  for (const std::string& name : selected) {
    if (connection.Cancelled()) break;
    if (name.find('*') == std::string::npos) {
      expanded.insert(name);
      continue;
    }
    connection.ClearError();
    if (!FetchList(connection, name, host, expanded)) {
      run.results += connection.ErrorText() + "\n";
      ++run.failed;
    }
  }

  int n = 0;
  for (const std::string& name : expanded) {
    if (connection.Cancelled()) break;
    ++n;
    const std::string title =
        Msg(kPublicationOf, {std::to_string(n), std::to_string(expanded.size())});
    connection.ClearError();
    std::string message;
    const FetchFileResult result = FetchFile(connection, name, title, options, host, message);
    // A failed download ends the whole run: its message and the error text go to the results, and
    // later names are not tried.
    if (result == FetchFileResult::Failed) {
      for (const std::string& part : {message, connection.ErrorText()}) {
        if (!part.empty()) run.results += part + "\n";
      }
      ++run.failed;
      break;
    }
    run.results += message + "\n";
    if (result == FetchFileResult::Saved) ++run.saved;
    // NotFound and NoFileName count as failures, but only NoFileName stops the run; NotReplaced
    // counts as neither.
    if (result == FetchFileResult::NotFound || result == FetchFileResult::NoFileName) ++run.failed;
    if (result == FetchFileResult::NoFileName) break;
  }
  if (options.setTime && !connection.Cancelled()) {
    run.clockSet = SetClockFromServer(connection, options);
    if (connection.Cancelled()) run.results += Msg(kCancelled) + "\n";
  }
  connection.SetPump({});
  host.CloseProgress();
  run.cancelled = connection.Cancelled();

  // Trailing white space is trimmed before the summary; with two saved files, the results are
  // followed by the count line with 2 and then the destination folder.
  run.results = TrimRight(run.results) + "\n" + Msg(kSavedCount, {std::to_string(run.saved)}) +
                "\n" + Msg(kDestinationFolder, {options.destinationFolder}) + "\n";
  if (run.clockSet) run.results += Msg(kClockSet);
  if (options.soundNotify) {
    // When nothing was saved, the bad sound is chosen; a sound whose path is empty leaves `sound`
    // as None.
    run.soundPath = run.saved == 0 ? options.soundFileBad : options.soundFile;
    if (!run.soundPath.empty()) run.sound = run.saved == 0 ? FetchEndSound::Bad : FetchEndSound::Good;
  }
  return run;
}

bool ParseServerDate(const std::string& header, std::int64_t& seconds) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::vector<std::string> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = header.find(' ', start);
    // Splits on single blanks; a well-formed header gives six words: the weekday with its comma,
    // day, month, year, time and zone, and the zone is not checked.
    words.push_back(header.substr(start, blank - start));
    if (words.back().empty()) return false;  // a double blank or an edge blank
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  if (words.size() != 6 || words[0].size() < 2 || words[0].back() != ',') return false;
  auto number = [](const std::string& w, int& value) {
    if (w.empty() || w.size() > 4) return false;
    value = 0;
    for (char c : w) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return false;
      value = value * 10 + (c - '0');
    }
    return true;
  };
  int day = 0;
  int year = 0;
  if (!number(words[1], day) || day < 1 || day > 31) return false;
  int month = -1;
  for (int m = 0; m < 12; ++m) {
    if (words[2] == kMonths[m]) month = m;
  }
  if (month < 0 || !number(words[3], year) || year <= 2002) return false;
  const std::string& t = words[4];
  if (t.size() != 8 || t[2] != ':' || t[5] != ':') return false;
  int hour = 0;
  int minute = 0;
  int second = 0;
  if (!number(t.substr(0, 2), hour) || !number(t.substr(3, 2), minute) ||
      !number(t.substr(6, 2), second) || hour > 23 || minute >= 60 || second >= 60)
    return false;
  // timegm reads the fields as UTC, ignoring the local time zone, which matches a GMT header.
  struct tm tm {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  seconds = std::int64_t(timegm(&tm));
  return true;
}

bool SetSystemClock(std::int64_t seconds) {
  struct timespec ts {};
  ts.tv_sec = time_t(seconds);
  // clock_settime fails without the needed privilege, and the clock stays unchanged.
  return clock_settime(CLOCK_REALTIME, &ts) == 0;
}

}  // namespace rv
