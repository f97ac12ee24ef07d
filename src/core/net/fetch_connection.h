// The synchronous HTTPS connection of the fetch run: requests run on the calling thread, which
// keeps its window alive through the pump callback while it waits. Certificates and host names
// are verified, redirects are never followed (the fetch run follows them itself), and a failure
// leaves its message appended to the error text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rv {

class CurlRequest;
class CurlSession;

// What a request asks of the server, as the fetch run's requests differ.
enum class FetchRequestKind {
  Check,     // access check, server date, list request
  Download,  // file download (keeps the connection, asks for no cached copy)
};

// Asks the user for a login when the server answers 401 or 407: true with the entered values
// (OK), false to give up (Cancel).
using FetchLoginPrompt = std::function<bool(std::string& user, std::string& password)>;

class CFetchConnection {
 public:
  CFetchConnection();
  ~CFetchConnection();
  CFetchConnection(const CFetchConnection&) = delete;
  CFetchConnection& operator=(const CFetchConnection&) = delete;

  // `server` is "host" or "host:port" (443 when no port is written); `folder` is the destination
  // folder, ending in '/'. Fails with 30116 when the transfer library cannot start and 30119
  // when the server text names no usable host.
  bool Open(const std::string& server, const std::string& folder);
  // Closes every handle and drops an uncommitted download; Open is needed again.
  void Close();

  // Milliseconds for connecting and for a stalled answer; 0 waits without limit.
  void SetTimeout(int milliseconds) { m_timeoutMs = milliseconds; }
  int Timeout() const { return m_timeoutMs; }
  // A CA file trusted besides the system's own; empty: none.
  void SetCaFile(const std::string& path) { m_caFile = path; }
  // Called about every 50 ms while a request waits, so the caller's window stays responsive.
  void SetPump(std::function<void()> pump) { m_pump = std::move(pump); }
  // Runs the pump now (between the blocks of a download).
  void Pump() {
    if (m_pump) m_pump();
  }
  // Ends the request under way at once (the pump may call it); this request and every later
  // one of the connection fail with 1223 and the error text 30112.
  void Abort();
  bool Cancelled() const;
  // The login dialog of the login loop; without one a 401 or 407 ends the request.
  void SetLoginPrompt(FetchLoginPrompt prompt) { m_loginPrompt = std::move(prompt); }
  // The credentials sent when a request asks for them (the stored ones, or the last login).
  void SetCredentials(const std::string& user, const std::string& password);

  // One request at a time; each closes the one before. `objectPath` is sent as it stands (the
  // caller percent-encodes what it inserts). Sends with the login loop: on 401 or 407 the body
  // is discarded and the login prompt asked; Cancel ends with 30112.
  bool Get(const std::string& objectPath, FetchRequestKind kind, bool withCredentials);
  // Numeric status of the current request's answer.
  int Status() const;
  // One named response header (first of that name, without regard to case); false when absent.
  bool Header(const std::string& name, std::string& value) const;
  // All response headers as received ("HTTP/1.1 200 OK\r\n...").
  std::string RawHeaders() const;
  // Reads up to `size` bytes of the body; `got` is 0 at the end of the body. False on a network
  // failure (error number in LastError()).
  bool Read(char* buffer, std::size_t size, std::size_t& got);
  // Reads and discards the rest of the body.
  bool DiscardBody();
  // Ends the current request.
  void CloseRequest();

  // Opens a new temporary file in the destination folder for the download of `name` (relative
  // to the folder unless it starts with '/'); failure appends 30123 with the path. The name's
  // existing file is not touched until CommitLocalFile.
  bool CreateLocalFile(const std::string& name);
  bool WriteLocalFile(const char* data, std::size_t size);
  // Flushes the temporary file to disk and renames it over the name. False (LastError() says
  // why) removes the temporary file and leaves the name's old file as it was.
  bool CommitLocalFile();
  // Removes the temporary file of an incomplete download.
  void DiscardLocalFile();
  // The name's path, where a committed download is.
  const std::string& LocalPath() const { return m_localPath; }

  const std::string& Server() const { return m_host; }
  int Port() const { return m_port; }
  const std::string& Folder() const { return m_folder; }
  // The growing error text: each failure appends its message.
  const std::string& ErrorText() const { return m_error; }
  void AppendError(const std::string& text) { m_error += text; }
  void ClearError() { m_error.clear(); }
  // The WinINet-style number of the last failure.
  unsigned long LastError() const { return m_lastError; }

 private:
  bool Send(const std::string& url, FetchRequestKind kind, bool withCredentials);

  int m_timeoutMs = 10000;
  std::string m_host;
  int m_port = 443;
  std::string m_folder;
  std::string m_caFile;
  std::string m_user;
  std::string m_password;
  std::function<void()> m_pump;
  FetchLoginPrompt m_loginPrompt;
  std::unique_ptr<CurlSession> m_session;
  std::unique_ptr<CurlRequest> m_request;
  bool m_open = false;
  std::string m_localPath;
  std::string m_tempPath;
  int m_localFd = -1;
  std::string m_error;
  unsigned long m_lastError = 0;
};

// Temporary download files are named kDownloadTempPrefix + the writing process's id + "-" + a
// unique part. Removes those in `folder` whose process is gone (a killed or crashed run), and
// this process's own: a run calls it before it starts, when none of its own is open.
inline constexpr const char* kDownloadTempPrefix = ".ravika-lataus-";
void RemoveStaleDownloads(const std::string& folder);

}  // namespace rv
