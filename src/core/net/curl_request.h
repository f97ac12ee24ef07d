// One libcurl transfer driven through a multi handle, so that the waiting thread can be woken
// and the transfer aborted at once from another thread, and so that a stalled server ends the
// transfer after the time-out. The body can be pushed into a sink or pulled with Read.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rv {

// The root of a run of requests: their shared connections and the abort switch. Abort may be
// called from any thread; the running wait ends at once.
class CurlSession {
 public:
  CurlSession();
  ~CurlSession();
  CurlSession(const CurlSession&) = delete;
  CurlSession& operator=(const CurlSession&) = delete;

  bool Valid() const { return m_multi != nullptr; }
  // Why the session is not valid: libcurl could not be loaded, or its own failure.
  const std::string& LoadError() const { return m_loadError; }
  void Abort();
  bool Aborted() const { return m_aborted.load(); }
  CURLM* Multi() const { return m_multi; }

 private:
  CURLM* m_multi = nullptr;
  std::string m_loadError;
  std::atomic<bool> m_aborted{false};
};

struct CurlRequestOptions {
  int timeoutMs = 10000;      // no activity for this long ends the transfer; 0 = no limit
  std::string caFile;         // trusted besides the system's CAs
  std::string user;           // used when both are non-empty: FTP logs in with them, HTTP sends
                              // them only after the server's 401 challenge
  std::string password;
  bool useProxy = false;      // the environment's proxy settings; otherwise direct
  bool ftpPassive = true;
  bool http10 = false;        // ask with HTTP/1.0
  bool noCache = true;        // ask every server and proxy for a fresh copy
  bool keepConnection = true; // the connection may serve the next request of the session
  // FTP upload: fills the buffer (at most the given size), gives the byte count, 0 at the end,
  // or CURL_READFUNC_ABORT.
  std::function<std::size_t(char*, std::size_t)> upload;
  // Pushed body: false stops the transfer (a write failure of the caller's own).
  std::function<bool(const char*, std::size_t)> sink;
  // FTP listing: the folder URL is listed with a wildcard and each entry reported here.
  std::function<void(const curl_fileinfo&)> listEntry;
  // Called about every 50 ms while waiting.
  std::function<void()> pump;
};

class CurlRequest {
 public:
  explicit CurlRequest(CurlSession& session);
  ~CurlRequest();
  CurlRequest(const CurlRequest&) = delete;
  CurlRequest& operator=(const CurlRequest&) = delete;

  // Prepares the request; false when the URL or an option is refused (Error() says why).
  bool Start(const std::string& url, const CurlRequestOptions& options);
  // Runs until the answer's headers are in (or the transfer ended); false on a failure before
  // the headers were complete.
  bool WaitHeaders();
  // Runs to the end, dropping a body that is not pushed into a sink; false on a failure.
  bool WaitDone();
  // Pulls body bytes (without a sink); `got` 0 at the end of the body.
  bool Read(char* buffer, std::size_t size, std::size_t& got);

  int Status() const { return m_status; }
  const std::string& RawHeaders() const { return m_rawHeaders; }
  bool Header(const std::string& name, std::string& value) const;
  // The Content-Length of an HTTP answer or the size of an FTP file; -1 when unknown.
  std::int64_t ContentLength() const;
  // A body byte has reached the caller.
  bool DataStarted() const { return m_dataStarted; }
  bool Done() const { return m_done; }
  CURLcode Code() const { return m_code; }
  // The WinINet-style number of the failure (12002 a time-out, 1223 aborted, ...).
  unsigned long Error() const { return m_error; }
  // libcurl's own text of the failure.
  const std::string& ErrorDetail() const { return m_detail; }
  // The last response line of the server (FTP) or the status line (HTTP).
  const std::string& LastResponse() const { return m_lastResponse; }

 private:
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t count, void* self);
  static std::size_t OnRead(char* data, std::size_t size, std::size_t count, void* self);
  static long OnChunkBegin(const void* info, void* self, int remains);
  static long OnChunkEnd(void* self);
  // One round of the multi loop; false once the transfer has ended.
  bool Step();
  bool Fail(unsigned long error, const std::string& detail);
  void Finish(CURLcode code);

  CurlSession& m_session;
  CURL* m_easy = nullptr;
  bool m_added = false;
  CurlRequestOptions m_options;
  curl_slist* m_headers = nullptr;
  std::string m_rawHeaders;
  std::string m_lastResponse;
  int m_status = 0;
  bool m_headersDone = false;
  bool m_dataStarted = false;
  bool m_done = false;
  bool m_paused = false;
  bool m_sinkFailed = false;
  bool m_loginFollows = false;  // credentials are set: libcurl answers a 401 challenge itself
  std::string m_buffer;
  std::size_t m_bufferPos = 0;
  CURLcode m_code = CURLE_OK;
  unsigned long m_error = 0;
  std::string m_detail;
  std::chrono::steady_clock::time_point m_lastActivity;
  std::chrono::steady_clock::time_point m_lastPump;
};

}  // namespace rv
