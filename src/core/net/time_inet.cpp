/*
 * Runs every transfer and listing of CTimeInet on one worker thread. ReadFile and ReadDir store
 * the request under m_lock, create a fresh Operation in m_running and queue a thread message.
 * WorkerMain takes that message and runs RunTransfer (ReadOne or WriteOne for each URL line) or
 * RunListing. It then marks the object idle, posts the finishing notification to the owner and
 * only after that flags the Operation finished. Cancel aborts the Operation's CurlSession outside
 * the lock and waits on m_finished for that flag, so a new operation never overlaps the old one.
 * Results wait in m_data or m_entries until TakeResult hands them over, and the progress counters
 * are atomics read without the lock.
 */
#include "core/net/time_inet.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <system_error>

#include "core/base/format.h"
#include "core/net/curl_request.h"
#include "core/net/inet_errors.h"
#include "core/net/net_names.h"

namespace rv {

namespace {

// SetError keeps at most this many bytes of its caller's text, and the error code is appended
// after the cut, so the code itself is never cut off.
constexpr std::size_t kMaxErrorLength = 768;
// Longest host and URL path that ReadOne, WriteOne and RunListing accept; a longer one fails as an
// invalid URL before any connection is made.
constexpr std::size_t kMaxHost = 511;
constexpr std::size_t kMaxPath = 259;
// Error text that CancelRunning leaves only when it actually stopped a running operation.
constexpr const char* kCancelledText = "Toiminto keskeytetty";

// Returns line `index` of a '\n'-separated text without its newline or a trailing '\r'; an index
// past the last line gives an empty string. For "a\r\nb", index 1 moves start past the newline at
// 2 to 3 and gives "b"; index 2 finds no second newline and gives "".
std::string Line(const std::string& lines, std::size_t index) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t nl = lines.find('\n', start);
    if (nl == std::string::npos) return {};
    start = nl + 1;
  }
  // When no newline follows, find gives npos, and npos - start still reaches to the end of the
  // text, so the last line needs no newline.
  std::string line = lines.substr(start, lines.find('\n', start) - start);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

// Counts lines as Line sees them: one more than the newlines before the last character, so a final
// '\n' adds no empty line. "a\nb\n" counts 2, "a\n\nb" counts 3, and "" counts 0.
std::size_t LineCount(const std::string& lines) {
  if (lines.empty()) return 0;
  std::size_t count = 1;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) count += lines[i] == '\n';
  return count;
}

// Errors meaning the server session was never reached, or the request was cancelled; these get the
// "cannot open address" wording instead of the file-specific FTP wording.
bool IsConnectFailure(unsigned long error) {
  return error == kInetErrorCannotConnect || error == kInetErrorNameNotResolved ||
         error == kInetErrorTimeout || error == kInetErrorLoginFailure ||
         error == kInetErrorInvalidCa || error == kInetErrorSecurityChannel ||
         error == kErrorCancelled;
}

}  // namespace

// One started operation: the session its transfers run in, so that Cancel can abort it before
// or while the worker runs it, and whether the worker is done with it.
struct CTimeInet::Operation {
  // Shared by every request of the operation, so one Abort stops whichever request is current,
  // including a credentials retry.
  CurlSession session;
  // Set by the worker under m_lock only after the finishing notification has been posted;
  // CancelRunning waits for it on m_finished.
  bool finished = false;
};

// What one transfer carries from URL to URL.
struct CTimeInet::Job {
  std::string user;
  std::string password;
  std::string caFile;
  int timeoutMs = 10000;
  // Passed on as the request's useProxy option.
  bool preconfigured = false;
  bool passiveFtp = true;
  // Makes the first progress notification of the whole transfer carry 1 and every later one 2,
  // across all URLs of the transfer.
  bool firstBlock = true;
  // ReadOne copies the whole chain into m_data after each in-memory URL, so a read of several URLs
  // yields their bytes concatenated in order.
  std::string chain;  // in-memory data of every URL so far
};

CTimeInet::CTimeInet() = default;

CTimeInet::~CTimeInet() { Stop(); }

// Stop first ends and joins any earlier worker, so Init may be called again. The thread is created
// while m_lock is held, so the worker blocks on the lock until every field is stored. m_initOk is
// set only once the thread exists, and StartOperation refuses work without it.
bool CTimeInet::Init(ITimeInetOwner* owner, int message, bool preconfigured, bool passiveFtp) {
  Stop();
  std::lock_guard<std::mutex> lock(m_lock);
  m_owner = owner;
  m_message = message;
  m_preconfigured = preconfigured;
  m_passiveFtp = passiveFtp;
  // The new worker starts with an empty queue, never with a message left over from an earlier one.
  m_messages.clear();
  try {
    m_worker = std::thread(&CTimeInet::WorkerMain, this);
  } catch (const std::system_error&) {
    m_error = "InternetOpen: Säikeen luonti epäonnistui.";
    return false;
  }
  m_initOk = true;
  return true;
}

// RunTransfer rereads both before each URL, and ReadOne rereads them after the owner answers a
// credentials notification, so a change applies from the next request on.
void CTimeInet::SetCredentials(const std::string& user, const std::string& password) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_user = user;
  m_password = password;
}

// Read by RunTransfer and RunListing when an operation starts, so a change does not affect one
// already running.
void CTimeInet::SetTimeout(int milliseconds) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_timeoutMs = milliseconds;
}

void CTimeInet::SetCaFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_caFile = path;
}

// Every caller holds m_lock, which guards m_messages against WorkerMain's pop. Without a joinable
// worker it sets the error text and queues nothing.
bool CTimeInet::Post(std::uint32_t message) {
  if (!m_worker.joinable()) {
    m_error = "CTimeInet::PostYhteysThreadMessage: PostMessage failed.";
    return false;
  }
  m_messages.push_back(message);
  m_wake.notify_all();
  return true;
}

// The lambda runs inside StartOperation under m_lock, after the previous operation is cancelled;
// the byte counters restart from zero for transfers, while ReadDir leaves them as they are.
bool CTimeInet::ReadFile(const std::string& urls, const std::string& paths, bool write) {
  return StartOperation("CTimeInet::ReadFile", TimeInetBusy::Transfer, kTimeInetTransfer, [&] {
    m_urls = urls;
    m_paths = paths;
    m_write = write;
    m_expected = 0;
    m_sofar = 0;
  });
}

bool CTimeInet::ReadDir(const std::string& url) {
  // The whole URL, name pattern included, goes into m_urls; RunListing splits it into folder and
  // pattern.
  return StartOperation("CTimeInet::ReadDir", TimeInetBusy::Listing, kTimeInetListing, [&] {
    m_urls = url;
    m_paths.clear();
    m_write = false;
  });
}

// A new operation cancels the running one (and its pending notifications) before the worker
// is told of it; `setup` fills the request under the lock.
bool CTimeInet::StartOperation(const char* caller, TimeInetBusy busy, std::uint32_t message,
                               const std::function<void()>& setup) {
  {
    // The Init check has a lock of its own, because CancelRunning below takes m_lock itself and
    // may wait for the worker.
    std::lock_guard<std::mutex> lock(m_lock);
    if (!m_initOk) {
      m_error = std::string(caller) + ": Init not successful";
      return false;
    }
  }
  // Returns only after the worker has flagged the old Operation finished, so the fields that setup
  // overwrites are no longer read by a transfer.
  CancelRunning(true);
  std::lock_guard<std::mutex> lock(m_lock);
  setup();
  // A fresh Operation each time: its session has not been aborted, and CancelRunning waits on this
  // object's own finished flag.
  m_running = std::make_shared<Operation>();
  m_busy = busy;
  // On failure the state returns to idle with no running operation, so Busy does not report work
  // that will never run.
  if (!Post(message)) {
    m_busy = TimeInetBusy::Idle;
    m_running.reset();
    return false;
  }
  return true;
}

// Refuses while an operation runs, so a result is never taken half-written; a result of another
// kind returns false without changing the error text. The held value is moved out and cleared but
// m_result is left as it is, so a second call succeeds with an empty value.
template <typename T>
bool CTimeInet::TakeResult(const char* caller, TimeInetResult kind, T& held, T& out) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_busy != TimeInetBusy::Idle) {
    m_error = std::string("CTimeInet::") + caller + ": Busy.";
    return false;
  }
  if (m_result != kind) return false;
  out = std::move(held);
  held.clear();
  return true;
}

bool CTimeInet::GetReadData(std::string& data) {
  return TakeResult("GetReadData", TimeInetResult::Data, m_data, data);
}

bool CTimeInet::GetReadDirData(std::vector<InetDirEntry>& entries) {
  return TakeResult("GetReadDirData", TimeInetResult::Listing, m_entries, entries);
}

void CTimeInet::Cancel() { CancelRunning(false); }

// Without a worker it returns at once and leaves the request fields alone. Otherwise it clears the
// stored request and both results and resets the result kind, whether or not anything ran; the
// error becomes the cancelled text only when an operation was running.
void CTimeInet::CancelRunning(bool removeNotifies) {
  std::unique_lock<std::mutex> lock(m_lock);
  if (!m_worker.joinable()) return;
  // This copy keeps the Operation alive after the worker resets m_running.
  std::shared_ptr<Operation> op = m_running;
  if (op) {
    // The lock is not held while the transfer ends: the worker needs it to finish.
    lock.unlock();
    op->session.Abort();
    lock.lock();
    // Once the flag is set the worker writes nothing more for this operation, so the clearing
    // below is final, and the error text set by the aborted transfer is then replaced.
    m_finished.wait(lock, [&] { return op->finished; });
    m_error = kCancelledText;
  }
  m_urls.clear();
  m_paths.clear();
  m_data.clear();
  m_entries.clear();
  m_result = TimeInetResult::None;
  // Owner and message are copied under the lock and the owner is called after unlocking, as
  // WorkerMain also calls the owner without the lock.
  ITimeInetOwner* owner = m_owner;
  const int message = m_message;
  lock.unlock();
  if (removeNotifies && owner) owner->RemovePendingInetNotifies(message);
}

// Order matters: cancel first so the worker is not stuck in a transfer, then queue the end message
// and join. join leaves m_worker non-joinable, which Init needs, because assigning to a joinable
// std::thread terminates the program.
void CTimeInet::Stop() {
  CancelRunning(false);
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_worker.joinable()) Post(kTimeInetEnd);
  }
  if (m_worker.joinable()) m_worker.join();
  std::lock_guard<std::mutex> lock(m_lock);
  m_user.clear();
  m_password.clear();
  m_initOk = false;
}

bool CTimeInet::IsDialledConnectionUp() { return false; }

std::string CTimeInet::GetErrorText() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_error;
}

TimeInetBusy CTimeInet::Busy() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_busy;
}

TimeInetResult CTimeInet::ResultKind() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_result;
}

// Both counters are atomics read without m_lock, so progress can be polled while the worker adds
// to them.
std::uint64_t CTimeInet::ExpectedTotal() const { return m_expected.load(); }

std::uint64_t CTimeInet::BytesSoFar() const { return m_sofar.load(); }

// Appends the error code in hex, followed either by its name or, for the extended error with a
// server response, by that response; a cancellation adds no code at all.
void CTimeInet::SetError(const std::string& text, unsigned long error, const std::string& response) {
  std::string message = text.substr(0, kMaxErrorLength);
  if (error == kInetErrorExtended && !response.empty()) {
    message += Format("\n\nVirhekoodi=%lx, info=%s", error, response.c_str());
  } else if (error != kErrorCancelled) {
    message += Format("\n\nVirhekoodi=%lx (%s)", error, InetErrorName(error));
  }
  std::lock_guard<std::mutex> lock(m_lock);
  m_error = message;
}

// Compares byte by byte after std::tolower, so a name of another length never matches.
// "report?.TXT" matches "report1.txt" but not "report10.txt".
bool CTimeInet::MatchesPattern(const std::string& name, const std::string& pattern) {
  if (name.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (pattern[i] == '?') continue;
    if (std::tolower(static_cast<unsigned char>(name[i])) !=
        std::tolower(static_cast<unsigned char>(pattern[i])))
      return false;
  }
  return true;
}

// Check-connection messages are consumed and ignored. A transfer or listing message whose
// Operation was cancelled before the worker reached it finds m_running empty and is skipped
// without any notification.
void CTimeInet::WorkerMain() {
  for (;;) {
    std::uint32_t message = 0;
    std::shared_ptr<Operation> op;
    {
      std::unique_lock<std::mutex> lock(m_lock);
      m_wake.wait(lock, [&] { return !m_messages.empty(); });
      message = m_messages.front();
      m_messages.pop_front();
      // Stop cancels before queuing the end message, so no operation is running when the worker
      // returns here.
      if (message == kTimeInetEnd) return;
      if (message == kTimeInetCheckConnection) continue;
      op = m_running;
    }
    if (!op) continue;
    int first = 0;
    int second = 0;
    // Any other message reaching this point is run as a listing.
    if (message == kTimeInetTransfer) {
      first = kInetNotifyReadFile;
      second = RunTransfer(*op);
    } else {
      first = kInetNotifyReadDir;
      second = RunListing(*op);
    }
    ITimeInetOwner* owner = nullptr;
    int notify = 0;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      // Idle is set before the notification is posted, so an owner that handles it at once can
      // already take the result through TakeResult.
      m_busy = TimeInetBusy::Idle;
      owner = m_owner;
      notify = m_message;
    }
    // Posted before the finished flag is set, so when CancelRunning later removes pending
    // notifications, this one is already queued and is removed too.
    if (owner) owner->PostInetNotify(notify, first, second);
    {
      std::lock_guard<std::mutex> lock(m_lock);
      op->finished = true;
      // A newer Operation stored in the meantime is kept.
      if (m_running == op) m_running.reset();
    }
    m_finished.notify_all();
  }
}

// Settings are copied once and credentials per URL, because the owner may have stored new ones
// during an earlier URL's login. It stops at the first URL that returns non-zero, so the
// notification carries that URL's 1 or 2; with no lines it returns 0 and sets no result.
int CTimeInet::RunTransfer(Operation& op) {
  Job job;
  std::string urls;
  std::string paths;
  bool write = false;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    urls = m_urls;
    paths = m_paths;
    write = m_write;
    job.caFile = m_caFile;
    job.timeoutMs = m_timeoutMs;
    job.preconfigured = m_preconfigured;
    job.passiveFtp = m_passiveFtp;
  }
  const std::size_t count = LineCount(urls);
  int result = 0;
  for (std::size_t i = 0; i < count && result == 0; ++i) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      job.user = m_user;
      job.password = m_password;
    }
    const std::string url = Line(urls, i);
    // A paths text with fewer lines than urls gives an empty path for the remaining URLs.
    const std::string path = Line(paths, i);
    result = write ? WriteOne(op, job, url, path) : ReadOne(op, job, url, path);
  }
  return result;
}

// Returns 1 when no data flowed (bad URL, connection, credentials or status) and 2 when the
// failure came after that, including failing to open the local file. For HTTP(S), a 401 or 407
// asks the owner for credentials synchronously and retries with a new request in the same session,
// up to kMaxLoginAttempts requests.
int CTimeInet::ReadOne(Operation& op, Job& job, const std::string& url, const std::string& path) {
  UrlParts parts;
  if (!SplitUrl(url, parts) || parts.host.size() > kMaxHost || parts.path.size() > kMaxPath) {
    SetError(Format("Huono osoite: %s", url.c_str()), kInetErrorInvalidUrl);
    return 1;
  }
  // FTP answers carry no HTTP status, so FTP skips both the login retry and the 200 check.
  const bool ftp = parts.scheme == "ftp";
  std::unique_ptr<CurlRequest> request;
  for (int attempt = 0;; ++attempt) {
    CurlRequestOptions options;
    options.timeoutMs = job.timeoutMs;
    options.caFile = job.caFile;
    options.user = job.user;
    options.password = job.password;
    options.useProxy = job.preconfigured;
    options.ftpPassive = job.passiveFtp;
    // Each attempt builds a new request; the previous one is destroyed when the unique_ptr is
    // reassigned.
    request = std::make_unique<CurlRequest>(op.session);
    if (!request->Start(url, options) || !request->WaitHeaders()) {
      const unsigned long error = request->Error();
      if (ftp && !IsConnectFailure(error)) {
        SetError(Format("Tiedoston %s avaaminen %s varten epäonnistui.", url.c_str(), "lukemista"),
                 error, request->LastResponse());
      } else {
        SetError(Format("Osoitteen %s avaaminen epäonnistui.", url.c_str()), error,
                 request->LastResponse());
      }
      return 1;
    }
    if (ftp) break;
    const int status = request->Status();
    // With kMaxLoginAttempts at 5, attempts 0 to 3 may ask for credentials; a 401 on attempt 4
    // breaks out and fails below as an unexpected status.
    if ((status != 401 && status != 407) || attempt + 1 >= kMaxLoginAttempts) break;
    ITimeInetOwner* owner = nullptr;
    int message = 0;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      owner = m_owner;
      message = m_message;
    }
    // No owner, or a zero answer, means give up; the 401 then falls through to the status check
    // and fails there.
    if (!owner || owner->SendInetNotify(message, kInetNotifyCredentials, 0) == 0) break;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      job.user = m_user;
      job.password = m_password;
    }
    // Empty new credentials also give up, instead of retrying with nothing.
    if (job.user.empty() || job.password.empty()) break;
    request->WaitDone();  // the refused answer's body is read and dropped
    // A Cancel during the drain ends the loop here instead of starting another request.
    if (op.session.Aborted()) {
      SetError(Format("Osoitteen %s avaaminen epäonnistui.", url.c_str()), kErrorCancelled);
      return 1;
    }
  }
  // Only 200 is accepted; redirects and other 2xx statuses fail here with 1.
  if (!ftp && request->Status() != 200) {
    SetError(Format("Osoitteen %s avaaminen epäonnistui - odottamaton status %d.", url.c_str(),
                    request->Status()),
             0);
    return 1;
  }
  const std::int64_t length = request->ContentLength();
  // An unknown or zero length adds nothing, so the total can stay below BytesSoFar.
  if (length > 0) m_expected += std::uint64_t(length);

  // From here on a failure is a failure during the data transfer.
  int fd = -1;
  if (!path.empty()) {
    // O_TRUNC empties an existing file, and the file is created with mode 0644 (less the umask)
    // before any byte arrives.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      SetError(Format("Tiedoston %s avaaminen %s varten epäonnistui.", path.c_str(), "kirjoitusta"),
               errno);
      return 2;
    }
  }
  // Closes and deletes the partial local file, so a failed read leaves no truncated copy behind;
  // it always returns 2.
  auto failData = [&](const std::string& text, unsigned long error) {
    SetError(text, error, request->LastResponse());
    if (fd >= 0) {
      ::close(fd);
      ::unlink(path.c_str());
    }
    return 2;
  };
  std::string block;
  block.reserve(kInetBlockSize);
  char piece[kInetBlockSize];
  bool end = false;
  while (!end) {
    std::size_t got = 0;
    // Each read asks only for the room left in the block, so the block never grows past
    // kInetBlockSize; with 10000 bytes held, the next read asks for at most 6384.
    if (!request->Read(piece, kInetBlockSize - block.size(), got))
      return failData(Format("Osoitteen %s lukeminen epäonnistui.", url.c_str()), request->Error());
    block.append(piece, got);
    end = got == 0;
    // Short reads accumulate until the block is full or the data ends; a zero-byte read marks the
    // end, and a final partial block is still delivered.
    if (block.size() < kInetBlockSize && !end) continue;
    // At the end, an empty block (no body, or a length that is a multiple of the block size) gives
    // no progress notification.
    if (block.empty()) break;
    ITimeInetOwner* owner = nullptr;
    int message = 0;
    {
      std::lock_guard<std::mutex> lock(m_lock);
      owner = m_owner;
      message = m_message;
    }
    if (owner) owner->PostInetNotify(message, kInetNotifyProgress, job.firstBlock ? 1 : 2);
    job.firstBlock = false;
    if (fd >= 0) {
      if (::write(fd, block.data(), block.size()) != ssize_t(block.size()))
        return failData(Format("Tiedoston %s kirjoitus epäonnistui.", path.c_str()), errno);
    } else {
      job.chain += block;
    }
    m_sofar += block.size();
    block.clear();
  }
  if (fd >= 0) {
    // close can report a deferred write error, so it is checked and the file is removed on
    // failure.
    if (::close(fd) != 0) {
      SetError(Format("Tiedoston %s kirjoitus epäonnistui.", path.c_str()), errno);
      ::unlink(path.c_str());
      return 2;
    }
  } else {
    std::lock_guard<std::mutex> lock(m_lock);
    // A URL with a local path leaves earlier in-memory data in place.
    m_data = job.chain;
  }
  std::lock_guard<std::mutex> lock(m_lock);
  // Set after each successful URL, so a result from an earlier URL stays set even when a later URL
  // fails.
  m_result = TimeInetResult::Data;
  return 0;
}

// Uploads a local file to an FTP URL, with libcurl pulling the data through options.upload.
// Returns 1 when the URL is bad or not FTP, or when the server refused before any data; it returns
// 2 when the local file cannot be opened or read, or when the upload broke after data started.
int CTimeInet::WriteOne(Operation& op, Job& job, const std::string& url, const std::string& path) {
  UrlParts parts;
  if (!SplitUrl(url, parts) || parts.host.size() > kMaxHost || parts.path.size() > kMaxPath) {
    SetError(Format("Huono osoite: %s", url.c_str()), kInetErrorInvalidUrl);
    return 1;
  }
  if (parts.scheme != "ftp") {
    SetError("Tiedoston kirjoitus URL:ään toimii vain ftp-yhteydellä.", kInetErrorInvalidOperation);
    return 1;
  }
  // The local file is only read: it is never deleted when sending fails.
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(Format("Tiedoston %s avaaminen %s varten epäonnistui.", path.c_str(), "lukemista"),
             errno);
    return 2;
  }
  bool readFailed = false;
  CurlRequestOptions options;
  options.timeoutMs = job.timeoutMs;
  options.caFile = job.caFile;
  options.user = job.user;
  options.password = job.password;
  options.useProxy = job.preconfigured;
  options.ftpPassive = job.passiveFtp;
  // Runs on the worker thread during WaitDone and reads at most one block per call. Progress is
  // posted only for non-empty reads, and returning 0 at end of file ends the upload.
  // CURL_READFUNC_ABORT fails the transfer, and readFailed lets the code below report the local
  // read instead of a network error.
  options.upload = [&](char* buffer, std::size_t size) -> std::size_t {
    const ssize_t got = ::read(fd, buffer, std::min(size, kInetBlockSize));
    if (got < 0) {
      readFailed = true;
      return CURL_READFUNC_ABORT;
    }
    if (got > 0) {
      ITimeInetOwner* owner = nullptr;
      int message = 0;
      {
        std::lock_guard<std::mutex> lock(m_lock);
        owner = m_owner;
        message = m_message;
      }
      if (owner) owner->PostInetNotify(message, kInetNotifyProgress, job.firstBlock ? 1 : 2);
      job.firstBlock = false;
      m_sofar += std::uint64_t(got);
    }
    return std::size_t(got);
  };
  CurlRequest request(op.session);
  const bool ok = request.Start(url, options) && request.WaitDone();
  ::close(fd);
  if (ok) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_result = TimeInetResult::Data;
    return 0;
  }
  if (readFailed) {
    SetError(Format("Tiedoston %s lukeminen epäonnistui.", path.c_str()), errno);
    return 2;
  }
  // DataStarted separates a refusal while opening (1) from a break during the upload (2).
  if (!request.DataStarted()) {
    if (IsConnectFailure(request.Error())) {
      SetError(Format("Osoitteen %s avaaminen epäonnistui.", url.c_str()), request.Error(),
               request.LastResponse());
    } else {
      SetError(Format("Tiedoston %s avaaminen %s varten epäonnistui.", url.c_str(), "kirjoitusta"),
               request.Error(), request.LastResponse());
    }
    return 1;
  }
  SetError(Format("Osoitteen %s kirjoitus epäonnistui.", url.c_str()), request.Error(),
           request.LastResponse());
  return 2;
}

int CTimeInet::RunListing(Operation& op) {
  std::string url;
  CurlRequestOptions options;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    url = m_urls;
    options.timeoutMs = m_timeoutMs;
    options.caFile = m_caFile;
    options.user = m_user;
    options.password = m_password;
    options.useProxy = m_preconfigured;
    options.ftpPassive = m_passiveFtp;
  }
  UrlParts parts;
  if (!SplitUrl(url, parts) || parts.scheme != "ftp" || parts.host.size() > kMaxHost ||
      parts.path.size() > kMaxPath) {
    SetError(Format("Huono ftp-osoite: %s", url.c_str()), kInetErrorInvalidUrl);
    return 1;
  }
  const std::size_t slash = url.rfind('/');
  // Everything up to and including the last slash is the folder.
  const std::string folder = url.substr(0, slash + 1);
  const std::string pattern = PercentDecode(url.substr(slash + 1));
  std::vector<InetDirEntry> entries;
  // Called once per entry during WaitDone. ".", ".." and nameless entries are dropped, and a size
  // the server did not report is recorded as 0.
  options.listEntry = [&](const curl_fileinfo& info) {
    const std::string name = info.filename ? info.filename : "";
    if (name.empty() || name == "." || name == "..") return;
    if (!pattern.empty() && !MatchesPattern(name, pattern)) return;
    InetDirEntry entry;
    entry.name = name;
    entry.size = info.flags & CURLFINFOFLAG_KNOWN_SIZE ? std::uint64_t(info.size) : 0;
    entry.directory = info.filetype == CURLFILETYPE_DIRECTORY;
    entries.push_back(std::move(entry));
  };
  CurlRequest request(op.session);
  const bool ok = request.Start(folder + "*", options) && request.WaitDone();
  // A folder without any entry is an empty listing.
  if (!ok && request.Code() != CURLE_REMOTE_FILE_NOT_FOUND) {
    if (IsConnectFailure(request.Error())) {
      SetError(Format("Osoitteen %s avaaminen epäonnistui.", folder.c_str()), request.Error(),
               request.LastResponse());
    } else {
      // The message names only the folder part of the path, cut after its last slash.
      const std::string path = parts.path.substr(0, parts.path.rfind('/') + 1);
      SetError(Format("Hakemiston %s avaaminen palvelimella %s epäonnistui.", path.c_str(),
                      url.c_str()),
               request.Error(), request.LastResponse());
    }
    return 1;
  }
  std::lock_guard<std::mutex> lock(m_lock);
  // The listing replaces earlier entries and is handed over through GetReadDirData.
  m_entries = std::move(entries);
  m_result = TimeInetResult::Listing;
  return 0;
}

}  // namespace rv
