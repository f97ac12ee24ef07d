// The asynchronous transport: every transfer and directory listing runs on a worker thread of
// its own; results come back to the owner as notifications. Reads HTTP, HTTPS and FTP URLs (one
// or several in a row, into memory or into local files), writes files over FTP and lists FTP
// directories. Certificates and host names are always verified; redirects are not followed.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <memory>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rv {

// Thread messages of the worker.
inline constexpr std::uint32_t kTimeInetEnd = 0x8000;
inline constexpr std::uint32_t kTimeInetCheckConnection = 0x8001;
inline constexpr std::uint32_t kTimeInetTransfer = 0x8002;
inline constexpr std::uint32_t kTimeInetListing = 0x8003;

// First parameter of a notification.
inline constexpr int kInetNotifyReadFile = 1;     // second: 0 success, 1 failed before data, 2 during
inline constexpr int kInetNotifyProgress = 2;     // second: 1 before the first block, 2 before later ones
inline constexpr int kInetNotifyReadDir = 3;      // second: 0 success, 1 failure
inline constexpr int kInetNotifyCredentials = 4;  // sent: the owner answers synchronously

// Busy state.
enum class TimeInetBusy { Idle = 0, CheckingConnection = 1, Transfer = 2, Listing = 3 };
// Result kind available to the owner.
enum class TimeInetResult { None = 0, Data = 2, Listing = 3 };

// Data moves in blocks of this size; a progress notification comes before each one.
inline constexpr std::size_t kInetBlockSize = 16384;
// How many times one request asks for new credentials before it gives up.
inline constexpr int kMaxLoginAttempts = 5;

// The owner of a CTimeInet: the window its notifications reach. Called on the worker thread.
class ITimeInetOwner {
 public:
  virtual ~ITimeInetOwner() = default;
  // Posts notification (first, second) with `message` to the owner's own thread.
  virtual void PostInetNotify(int message, int first, int second) = 0;
  // Notification 4: sent, not posted; the worker waits for the answer. Non-zero after the owner
  // has obtained new credentials and stored them with SetCredentials, zero to give up. Cancel
  // and Stop wait for the worker, so an owner whose thread calls them must answer at once and
  // never wait here for that thread.
  virtual int SendInetNotify(int message, int first, int second) = 0;
  // Drops every notification with `message` still waiting in the owner's queue, so that a new
  // operation never receives one of the cancelled operation.
  virtual void RemovePendingInetNotifies(int message) = 0;
};

// One entry of a directory listing.
struct InetDirEntry {
  std::string name;
  std::uint64_t size = 0;
  bool directory = false;
};

class CTimeInet {
 public:
  CTimeInet();
  // Cancels and stops. (No dial-up exists on this system, so there is nothing to hang up.)
  ~CTimeInet();
  CTimeInet(const CTimeInet&) = delete;
  CTimeInet& operator=(const CTimeInet&) = delete;

  // Stops any running worker, stores the values and starts the worker thread. `preconfigured`
  // uses the system's proxy settings (the environment's proxy variables).
  bool Init(ITimeInetOwner* owner, int message, bool preconfigured, bool passiveFtp);
  // Replaces both stored texts; an empty text stands for an absent one.
  void SetCredentials(const std::string& user, const std::string& password);
  // Starts a transfer and returns at once. `urls` and `paths` hold one entry per line ('\n');
  // without paths the data is collected in memory. With `write` each local file is sent to its
  // FTP URL.
  bool ReadFile(const std::string& urls, const std::string& paths, bool write);
  // After a finished in-memory read: the received bytes (ownership passes to the caller).
  bool GetReadData(std::string& data);
  // Starts a listing of an FTP folder and returns at once. The text after the last slash is a
  // name pattern ('?' matches any one character, letters in either case).
  bool ReadDir(const std::string& url);
  // After a finished listing: the entries (ownership passes to the caller).
  bool GetReadDirData(std::vector<InetDirEntry>& entries);
  // Aborts the running operation at once; its error text is "Toiminto keskeytetty".
  void Cancel();
  // Cancels, ends the worker thread and forgets the credentials; Init is needed again.
  void Stop();
  // No dial-up on this system: always false.
  bool IsDialledConnectionUp();
  std::string GetErrorText() const;

  TimeInetBusy Busy() const;
  TimeInetResult ResultKind() const;
  // Sum of the Content-Length values and FTP file sizes of the URLs, and the bytes moved so far.
  std::uint64_t ExpectedTotal() const;
  std::uint64_t BytesSoFar() const;

  // Time-out of connecting and of a stalled transfer, in milliseconds (10000 by default).
  void SetTimeout(int milliseconds);
  // A CA file trusted besides the system's own (the setting [Nettilataus] CAFile); empty: none.
  void SetCaFile(const std::string& path);

  // Whether a listed name matches a pattern: '?' matches any one character, other characters
  // match without regard to case, and the name must end where the pattern ends.
  static bool MatchesPattern(const std::string& name, const std::string& pattern);

 private:
  // Hands over what the last operation of `kind` left in `held`, once, while nothing runs.
  template <typename T>
  bool TakeResult(const char* caller, TimeInetResult kind, T& held, T& out);
  struct Operation;
  struct Job;

  void WorkerMain();
  bool Post(std::uint32_t message);
  bool StartOperation(const char* caller, TimeInetBusy busy, std::uint32_t message,
                      const std::function<void()>& setup);
  void CancelRunning(bool removeNotifies);
  void SetError(const std::string& text, unsigned long error, const std::string& response = {});
  // Each gives the second parameter of its notification.
  int RunTransfer(Operation& op);
  int RunListing(Operation& op);
  int ReadOne(Operation& op, Job& job, const std::string& url, const std::string& path);
  int WriteOne(Operation& op, Job& job, const std::string& url, const std::string& path);

  mutable std::mutex m_lock;
  ITimeInetOwner* m_owner = nullptr;
  int m_message = 0;
  bool m_preconfigured = false;
  bool m_passiveFtp = true;
  std::string m_user;
  std::string m_password;
  std::string m_caFile;
  int m_timeoutMs = 10000;
  bool m_initOk = false;
  std::string m_error;
  TimeInetBusy m_busy = TimeInetBusy::Idle;
  TimeInetResult m_result = TimeInetResult::None;
  std::string m_urls;
  std::string m_paths;
  bool m_write = false;
  std::atomic<std::uint64_t> m_expected{0};
  std::atomic<std::uint64_t> m_sofar{0};
  std::string m_data;
  std::vector<InetDirEntry> m_entries;
  // The running operation: Cancel raises its abort flag and wakes its transfer.
  std::shared_ptr<Operation> m_running;

  // The worker's thread messages.
  std::deque<std::uint32_t> m_messages;
  std::condition_variable m_wake;
  // Signalled when the worker finishes an operation (Cancel waits for it).
  std::condition_variable m_finished;
  std::thread m_worker;
};

}  // namespace rv
