#include "core/net/curl_request.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "core/net/curl_library.h"
#include "core/net/inet_errors.h"

namespace rv {

namespace {

using Clock = std::chrono::steady_clock;

// The agent text the program identifies itself with.
constexpr const char* kAgent = "DODidOda2";
// Pulled bodies are held back (the transfer paused) beyond this many unread bytes.
constexpr std::size_t kPullBufferLimit = 65536;
constexpr int kPollMs = 50;
// Where this system keeps its trusted certificates, one file per CA.
constexpr const char* kSystemCaFolder = "/etc/ssl/certs";

// Only after a session has loaded the library.
const CurlLibrary& Curl() { return *LoadCurl(); }

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
    s.pop_back();
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  return s.substr(b);
}

}  // namespace

CurlSession::CurlSession() {
  if (!LoadCurl(&m_loadError)) return;
  m_multi = Curl().multi_init();
  if (!m_multi) m_loadError = "curl_multi_init";
}

CurlSession::~CurlSession() {
  if (m_multi) Curl().multi_cleanup(m_multi);
}

void CurlSession::Abort() {
  m_aborted.store(true);
  if (m_multi) Curl().multi_wakeup(m_multi);
}

CurlRequest::CurlRequest(CurlSession& session) : m_session(session) {}

CurlRequest::~CurlRequest() {
  if (m_easy) {
    if (m_added) Curl().multi_remove_handle(m_session.Multi(), m_easy);
    Curl().easy_cleanup(m_easy);
  }
  if (m_headers) Curl().slist_free_all(m_headers);
}

bool CurlRequest::Fail(unsigned long error, const std::string& detail) {
  if (m_error == 0) {
    m_error = error;
    m_detail = detail;
  }
  m_done = true;
  return false;
}

bool CurlRequest::Start(const std::string& url, const CurlRequestOptions& options) {
  m_options = options;
  if (!m_session.Valid()) return Fail(kInetErrorInternal, m_session.LoadError());
  m_easy = Curl().easy_init();
  if (!m_easy) return Fail(kInetErrorInternal, "curl_easy_init");
  CURL* e = m_easy;
  bool ok = Curl().easy_setopt(e, CURLOPT_URL, url.c_str()) == CURLE_OK;
  if (!ok) return Fail(kInetErrorInvalidUrl, url);
  Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
  Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  Curl().easy_setopt(e, CURLOPT_USERAGENT, kAgent);
  // Redirects are never followed here; the callers decide what an answer's Location means.
  Curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!options.caFile.empty()) {
    // The extra CA file stands beside the system's folder of trusted CAs, not instead of it.
    Curl().easy_setopt(e, CURLOPT_CAINFO, options.caFile.c_str());
    if (::access(kSystemCaFolder, R_OK) == 0) Curl().easy_setopt(e, CURLOPT_CAPATH, kSystemCaFolder);
  }
  if (!options.useProxy) Curl().easy_setopt(e, CURLOPT_NOPROXY, "*");
  if (options.timeoutMs > 0) Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(options.timeoutMs));
  if (!options.user.empty() && !options.password.empty()) {
    Curl().easy_setopt(e, CURLOPT_USERNAME, options.user.c_str());
    Curl().easy_setopt(e, CURLOPT_PASSWORD, options.password.c_str());
    // Basic, and only once the server has challenged an unauthenticated request: nothing of
    // the login goes out before the server asks for it.
    Curl().easy_setopt(e, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_ONLY));
    m_loginFollows = true;
  }
  if (!options.ftpPassive) Curl().easy_setopt(e, CURLOPT_FTPPORT, "-");
  if (options.http10) Curl().easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
  if (options.noCache) {
    m_headers = Curl().slist_append(m_headers, "Pragma: no-cache");
    m_headers = Curl().slist_append(m_headers, "Cache-Control: no-cache");
    Curl().easy_setopt(e, CURLOPT_HTTPHEADER, m_headers);
  }
  if (!options.keepConnection) Curl().easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  Curl().easy_setopt(e, CURLOPT_BUFFERSIZE, 16384L);
  Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
  Curl().easy_setopt(e, CURLOPT_HEADERDATA, this);
  Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &CurlRequest::OnWrite);
  Curl().easy_setopt(e, CURLOPT_WRITEDATA, this);
  if (options.upload) {
    Curl().easy_setopt(e, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(e, CURLOPT_UPLOAD_BUFFERSIZE, 16384L);
    Curl().easy_setopt(e, CURLOPT_READFUNCTION, &CurlRequest::OnRead);
    Curl().easy_setopt(e, CURLOPT_READDATA, this);
  }
  if (options.listEntry) {
    Curl().easy_setopt(e, CURLOPT_WILDCARDMATCH, 1L);
    Curl().easy_setopt(e, CURLOPT_CHUNK_BGN_FUNCTION, &CurlRequest::OnChunkBegin);
    Curl().easy_setopt(e, CURLOPT_CHUNK_END_FUNCTION, &CurlRequest::OnChunkEnd);
    Curl().easy_setopt(e, CURLOPT_CHUNK_DATA, this);
  }
  if (Curl().multi_add_handle(m_session.Multi(), e) != CURLM_OK)
    return Fail(kInetErrorInternal, "curl_multi_add_handle");
  m_added = true;
  m_lastActivity = Clock::now();
  m_lastPump = m_lastActivity;
  return true;
}

std::size_t CurlRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
  auto* r = static_cast<CurlRequest*>(self);
  const std::size_t n = size * count;
  std::string line(data, n);
  r->m_lastActivity = Clock::now();
  if (line.rfind("HTTP/", 0) == 0) {
    // A new answer (after an interim 1xx one) starts its own header block.
    r->m_rawHeaders.clear();
    r->m_headersDone = false;
    r->m_lastResponse = Trim(line);
    const std::size_t sp = line.find(' ');
    r->m_status = sp == std::string::npos ? 0 : std::atoi(line.c_str() + sp + 1);
  } else if (r->m_status == 0 && n >= 4 && std::isdigit(static_cast<unsigned char>(line[0]))) {
    r->m_lastResponse = Trim(line);  // an FTP server's reply line
  }
  r->m_rawHeaders += line;
  // A 401 that libcurl answers with the credentials is followed by the real answer; when it
  // does not answer it, the 401's body or the end of the transfer ends the wait.
  const bool challenge = r->m_status == 401 && r->m_loginFollows;
  if ((line == "\r\n" || line == "\n") && r->m_status >= 200 && !challenge) r->m_headersDone = true;
  return n;
}

std::size_t CurlRequest::OnWrite(char* data, std::size_t size, std::size_t count, void* self) {
  auto* r = static_cast<CurlRequest*>(self);
  const std::size_t n = size * count;
  r->m_lastActivity = Clock::now();
  r->m_headersDone = true;
  if (r->m_options.sink) {
    r->m_dataStarted = true;
    if (!r->m_options.sink(data, n)) {
      r->m_sinkFailed = true;
      return 0;
    }
    return n;
  }
  if (r->m_buffer.size() - r->m_bufferPos >= kPullBufferLimit) {
    r->m_paused = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  r->m_buffer.append(data, n);
  return n;
}

std::size_t CurlRequest::OnRead(char* data, std::size_t size, std::size_t count, void* self) {
  auto* r = static_cast<CurlRequest*>(self);
  r->m_lastActivity = Clock::now();
  r->m_dataStarted = true;
  return r->m_options.upload(data, size * count);
}

long CurlRequest::OnChunkBegin(const void* info, void* self, int) {
  auto* r = static_cast<CurlRequest*>(self);
  r->m_lastActivity = Clock::now();
  r->m_options.listEntry(*static_cast<const curl_fileinfo*>(info));
  return CURL_CHUNK_BGN_FUNC_SKIP;
}

long CurlRequest::OnChunkEnd(void*) { return CURL_CHUNK_END_FUNC_OK; }

void CurlRequest::Finish(CURLcode code) {
  m_done = true;
  m_code = code;
  if (code == CURLE_OK) {
    if (m_status == 0) {
      long status = 0;
      Curl().easy_getinfo(m_easy, CURLINFO_RESPONSE_CODE, &status);
      m_status = int(status);
    }
    return;
  }
  if (m_error == 0) {
    m_error = InetErrorFromCurl(code);
    m_detail = Curl().easy_strerror(code);
  }
}

bool CurlRequest::Step() {
  if (m_done) return false;
  if (m_session.Aborted()) return Fail(kErrorCancelled, "aborted");
  if (m_paused) {
    m_paused = false;
    m_lastActivity = Clock::now();
    Curl().easy_pause(m_easy, CURLPAUSE_CONT);
  }
  int running = 0;
  if (Curl().multi_perform(m_session.Multi(), &running) != CURLM_OK)
    return Fail(kInetErrorInternal, "curl_multi_perform");
  int left = 0;
  while (CURLMsg* msg = Curl().multi_info_read(m_session.Multi(), &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == m_easy) Finish(msg->data.result);
  }
  if (m_done) return false;
  if (m_paused) return true;
  Curl().multi_poll(m_session.Multi(), nullptr, 0, kPollMs, nullptr);
  const auto now = Clock::now();
  if (m_options.pump && now - m_lastPump >= std::chrono::milliseconds(kPollMs)) {
    m_options.pump();
    // Time the caller spent in its pump (a question to the user) is not the server's silence.
    m_lastPump = Clock::now();
    m_lastActivity += m_lastPump - now;
  }
  if (m_session.Aborted()) return Fail(kErrorCancelled, "aborted");
  if (m_options.timeoutMs > 0 &&
      now - m_lastActivity > std::chrono::milliseconds(m_options.timeoutMs))
    return Fail(kInetErrorTimeout, "timeout");
  return true;
}

bool CurlRequest::WaitHeaders() {
  while (!m_headersDone && Step()) {
  }
  // A failure after the headers belongs to the body: Read reports it after the bytes that came.
  return m_headersDone || m_error == 0;
}

bool CurlRequest::WaitDone() {
  // Pulled bytes nobody reads are dropped, so that a held-back body cannot stop the transfer.
  do {
    m_buffer.clear();
    m_bufferPos = 0;
  } while (Step());
  return m_error == 0;
}

bool CurlRequest::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  while (m_bufferPos >= m_buffer.size() && Step()) {
  }
  const std::size_t available = m_buffer.size() - m_bufferPos;
  if (available > 0) {
    got = std::min(size, available);
    std::memcpy(buffer, m_buffer.data() + m_bufferPos, got);
    m_bufferPos += got;
    if (m_bufferPos == m_buffer.size()) {
      m_buffer.clear();
      m_bufferPos = 0;
    }
    m_dataStarted = true;
    return true;
  }
  return m_error == 0;
}

bool CurlRequest::Header(const std::string& name, std::string& value) const {
  std::size_t pos = 0;
  while (pos < m_rawHeaders.size()) {
    std::size_t end = m_rawHeaders.find('\n', pos);
    if (end == std::string::npos) end = m_rawHeaders.size();
    const std::string line = m_rawHeaders.substr(pos, end - pos);
    const std::size_t colon = line.find(':');
    if (colon == name.size() && strncasecmp(line.c_str(), name.c_str(), name.size()) == 0) {
      value = Trim(line.substr(colon + 1));
      return true;
    }
    pos = end + 1;
  }
  return false;
}

std::int64_t CurlRequest::ContentLength() const {
  curl_off_t length = -1;
  if (!m_easy || Curl().easy_getinfo(m_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
    return -1;
  return length;
}

}  // namespace rv
