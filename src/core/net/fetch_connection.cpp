/*
 * Fetches objects over HTTPS from one host and optionally saves them to a local file that appears
 * only when complete. Open checks the server and folder and starts a CurlSession. Get builds the
 * URL, sends through Send, and repeats after 401/407 answers with credentials from the login
 * prompt. Read and DiscardBody then take the body. CreateLocalFile, WriteLocalFile and
 * CommitLocalFile write a temporary file and rename it into place. Failures append texts to
 * m_error and keep the number in m_lastError.
 */
#include "core/net/fetch_connection.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "core/base/format.h"
#include "core/net/curl_request.h"
#include "core/net/fetch_texts.h"
#include "core/net/inet_errors.h"
#include "core/net/net_names.h"
#include "core/net/time_inet.h"

namespace rv {

namespace {

// Longer host names, folders or object paths are refused as an invalid URL before anything is
// sent.
constexpr std::size_t kMaxServerHost = 255;
constexpr std::size_t kMaxFolder = 259;
constexpr std::size_t kMaxObjectPath = 255;

std::string Number(unsigned long n) { return std::to_string(n); }

// Overwrites a secret before its memory is given back.
void Blank(std::string& secret) {
  for (char& c : secret) c = ' ';
  secret.clear();
}

}  // namespace

CFetchConnection::CFetchConnection() = default;

CFetchConnection::~CFetchConnection() { Close(); }

bool CFetchConnection::Open(const std::string& server, const std::string& folder) {
  // Reopening drops the earlier request, session, pending temporary file and credentials.
  Close();
  m_session = std::make_unique<CurlSession>();
  if (!m_session->Valid()) {
    m_lastError = kInetErrorInternal;
    m_error += FormatInserts(FetchText(fetch_text::kInternetOpenFailed), {Number(m_lastError)});
    return false;
  }
  std::string host;
  int port = 443;
  if (!ParseServer(server, host, port) || host.size() > kMaxServerHost ||
      folder.size() > kMaxFolder) {
    m_lastError = kInetErrorInvalidUrl;
    m_error += FormatInserts(FetchText(fetch_text::kConnectFailed), {Number(m_lastError)});
    return false;
  }
  m_host = host;
  m_port = port;
  m_folder = folder;
  m_open = true;
  return true;
}

void CFetchConnection::Close() {
  CloseRequest();
  // The request goes first: its destructor removes its easy handle from this session's multi
  // handle.
  m_session.reset();
  DiscardLocalFile();
  Blank(m_password);
  m_user.clear();
  m_open = false;
}

void CFetchConnection::SetCredentials(const std::string& user, const std::string& password) {
  m_user = user;
  Blank(m_password);
  m_password = password;
}

void CFetchConnection::CloseRequest() { m_request.reset(); }

void CFetchConnection::Abort() {
  if (m_session) m_session->Abort();
}

bool CFetchConnection::Cancelled() const { return m_session && m_session->Aborted(); }

bool CFetchConnection::Send(const std::string& url, FetchRequestKind kind, bool withCredentials) {
  m_request.reset();
  CurlRequestOptions options;
  options.timeoutMs = m_timeoutMs;
  options.caFile = m_caFile;
  // Every request asks with HTTP/1.0 and no-cache; only downloads let the connection serve the
  // next request.
  options.http10 = true;
  options.noCache = true;
  options.pump = m_pump;
  options.keepConnection = kind == FetchRequestKind::Download;
  if (withCredentials) {
    options.user = m_user;
    options.password = m_password;
  }
  m_request = std::make_unique<CurlRequest>(*m_session);
  const bool started = m_request->Start(url, options);
  // The local copy of the password is overwritten once Start has taken its own copy.
  Blank(options.password);
  if (!started) {
    m_lastError = m_request->Error();
    m_error += FormatInserts(FetchText(fetch_text::kOpenRequestFailed), {Number(m_lastError)});
    return false;
  }
  if (!m_request->WaitHeaders()) {
    m_lastError = m_request->Error();
    // A cancel adds only the cancel text. Other failures may add an explanation first, then the
    // numbered send-failure text.
    if (m_lastError == kErrorCancelled) {
      m_error += FetchText(fetch_text::kCancelled);
      return false;
    }
    if (m_lastError == kInetErrorCannotConnect)
      m_error += FetchText(fetch_text::kCannotReachServer);
    if (m_lastError == kInetErrorTimeout) m_error += kNoAnswerText;
    m_error += FormatInserts(FetchText(fetch_text::kSendFailed), {Number(m_lastError)});
    return false;
  }
  return true;
}

bool CFetchConnection::Get(const std::string& objectPath, FetchRequestKind kind,
                           bool withCredentials) {
  if (!m_open) {
    m_error += FetchText(fetch_text::kBadConnectionHandle);
    return false;
  }
  // The path must be 1..255 characters and start with '/', as in "/dir/file.txt".
  if (objectPath.size() > kMaxObjectPath || objectPath.empty() || objectPath.front() != '/') {
    m_lastError = kInetErrorInvalidUrl;
    m_error += FormatInserts(FetchText(fetch_text::kOpenRequestFailed), {Number(m_lastError)});
    return false;
  }
  const std::string hostPart = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
  const std::string url = "https://" + hostPart + ":" + std::to_string(m_port) + objectPath;
  bool credentials = withCredentials;
  if (!Send(url, kind, credentials)) return false;
  // Each 401 or 407 answer costs one login round. Running out of rounds, having no prompt, or the
  // user refusing all end as cancelled.
  for (int login = 0; Status() == 401 || Status() == 407; ++login) {
    // The challenge's body is read to its end before the retry; a failed read ends Get.
    if (!DiscardBody()) return false;
    std::string user = m_user;
    std::string password = m_password;
    if (login >= kMaxLoginAttempts || !m_loginPrompt || !m_loginPrompt(user, password)) {
      Blank(password);
      m_error += FetchText(fetch_text::kCancelled);
      return false;
    }
    SetCredentials(user, password);
    Blank(password);
    credentials = true;
    if (!Send(url, kind, credentials)) return false;
  }
  return true;
}

int CFetchConnection::Status() const { return m_request ? m_request->Status() : 0; }

bool CFetchConnection::Header(const std::string& name, std::string& value) const {
  return m_request && m_request->Header(name, value);
}

std::string CFetchConnection::RawHeaders() const {
  return m_request ? m_request->RawHeaders() : std::string();
}

// True with got 0 is the end of the body. False keeps the request's error number.
bool CFetchConnection::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (!m_request) return false;
  if (m_request->Read(buffer, size, got)) return true;
  m_lastError = m_request->Error();
  return false;
}

bool CFetchConnection::DiscardBody() {
  char buffer[4096];
  std::size_t got = 0;
  do {
    if (!Read(buffer, sizeof buffer, got)) return false;
  } while (got > 0);
  return true;
}

// Absolute names are used as given, others join the Open folder: folder "/d/" and "a.txt" give
// "/d/a.txt".
bool CFetchConnection::CreateLocalFile(const std::string& name) {
  DiscardLocalFile();
  m_localPath = !name.empty() && name.front() == '/' ? name : m_folder + name;
  const std::size_t slash = m_localPath.rfind('/');
  const std::string folder = slash == std::string::npos ? "./" : m_localPath.substr(0, slash + 1);
  // The temporary sits in the target's folder so that the rename stays on one file system. The pid
  // in its name lets RemoveStaleDownloads tell whose it is.
  std::string temp = folder + kDownloadTempPrefix + std::to_string(::getpid()) + "-XXXXXX";
  m_localFd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (m_localFd < 0) {
    m_lastError = errno;
    m_error += FormatInserts(FetchText(fetch_text::kCreateFileFailed), {m_localPath});
    return false;
  }
  // A publication is readable as any file the user saves; the temporary starts private.
  ::fchmod(m_localFd, 0644);
  m_tempPath = temp;
  return true;
}

bool CFetchConnection::WriteLocalFile(const char* data, std::size_t size) {
  while (size > 0) {
    // write may take fewer bytes than asked, so the rest is written in further rounds. An
    // interrupted call is retried.
    const ssize_t n = ::write(m_localFd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      m_lastError = errno;
      return false;
    }
    data += n;
    size -= std::size_t(n);
  }
  return true;
}

bool CFetchConnection::CommitLocalFile() {
  if (m_localFd < 0) return false;
  // The data reaches the disk before the name points to it. Only the first error is kept.
  bool ok = ::fsync(m_localFd) == 0;
  int error = ok ? 0 : errno;
  if (::close(m_localFd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  // The descriptor counts as closed whatever close returned, so DiscardLocalFile never closes it
  // twice.
  m_localFd = -1;
  if (ok && ::rename(m_tempPath.c_str(), m_localPath.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  // On failure the temporary is removed and the target keeps its earlier content.
  if (!ok) {
    m_lastError = error;
    ::unlink(m_tempPath.c_str());
  }
  m_tempPath.clear();
  return ok;
}

void CFetchConnection::DiscardLocalFile() {
  if (m_localFd >= 0) ::close(m_localFd);
  m_localFd = -1;
  if (!m_tempPath.empty()) ::unlink(m_tempPath.c_str());
  m_tempPath.clear();
}

// Deletes leftover temporaries of this download prefix whose owning process no longer exists.
void RemoveStaleDownloads(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = kDownloadTempPrefix;
  const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    // An unreadable pid parses to 0 and the file is removed. This process's own temporaries are
    // removed too, so an open download of this process loses its file.
    const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
    // A process that is gone (ESRCH) leaves its file to us; another user's process (EPERM) not.
    const bool gone = pid <= 0 || pid == ::getpid() || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH);
    // The base adds the missing '/' between the folder and the name.
    if (gone) ::unlink((base + name).c_str());
  }
  ::closedir(dir);
}

}  // namespace rv
