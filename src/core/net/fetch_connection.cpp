#include "core/net/fetch_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "core/base/format.h"
#include "core/net/curl_request.h"
#include "core/net/fetch_texts.h"
#include "core/net/inet_errors.h"
#include "core/net/net_names.h"

namespace rv {

namespace {

constexpr std::size_t kMaxServerHost = 255;
constexpr std::size_t kMaxFolder = 259;
constexpr std::size_t kMaxObjectPath = 255;
// How many logins one request asks for before it gives up.
constexpr int kMaxLogins = 5;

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
  m_session.reset();
  CloseLocalFile(false);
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

bool CFetchConnection::Send(const std::string& url, FetchRequestKind kind, bool withCredentials) {
  m_request.reset();
  CurlRequestOptions options;
  options.timeoutMs = m_timeoutMs;
  options.caFile = m_caFile;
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
  Blank(options.password);
  if (!started) {
    m_lastError = m_request->Error();
    m_error += FormatInserts(FetchText(fetch_text::kOpenRequestFailed), {Number(m_lastError)});
    return false;
  }
  if (!m_request->WaitHeaders()) {
    m_lastError = m_request->Error();
    if (m_lastError == kInetErrorCannotConnect)
      m_error += FetchText(fetch_text::kCannotReachServer);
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
  if (objectPath.size() > kMaxObjectPath || objectPath.empty() || objectPath.front() != '/') {
    m_lastError = kInetErrorInvalidUrl;
    m_error += FormatInserts(FetchText(fetch_text::kOpenRequestFailed), {Number(m_lastError)});
    return false;
  }
  const std::string hostPart = m_host.find(':') != std::string::npos ? "[" + m_host + "]" : m_host;
  const std::string url = "https://" + hostPart + ":" + std::to_string(m_port) + objectPath;
  bool credentials = withCredentials;
  if (!Send(url, kind, credentials)) return false;
  for (int login = 0; Status() == 401 || Status() == 407; ++login) {
    if (!DiscardBody()) return false;
    std::string user = m_user;
    std::string password = m_password;
    if (login >= kMaxLogins || !m_loginPrompt || !m_loginPrompt(user, password)) {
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

bool CFetchConnection::CreateLocalFile(const std::string& name) {
  CloseLocalFile(false);
  m_localPath = !name.empty() && name.front() == '/' ? name : m_folder + name;
  m_localFd = ::open(m_localPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (m_localFd < 0) {
    m_lastError = errno;
    m_error += FormatInserts(FetchText(fetch_text::kCreateFileFailed), {m_localPath});
    return false;
  }
  return true;
}

bool CFetchConnection::WriteLocalFile(const char* data, std::size_t size) {
  while (size > 0) {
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

bool CFetchConnection::CloseLocalFile(bool remove) {
  if (m_localFd < 0) return true;
  bool ok = ::fsync(m_localFd) == 0 || remove;
  ok = ::close(m_localFd) == 0 && ok;
  if (!ok) m_lastError = errno;
  m_localFd = -1;
  if (remove) ::unlink(m_localPath.c_str());
  return ok;
}

}  // namespace rv
