// A fetch run of the fetch screen, without any window: the access check, the expansion of
// name patterns, the downloads with the server's aliases, the results text, the end sound and
// the clock. The screen (or the command-line tool) answers the run's questions and shows its
// progress through IFetchRunHost.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/net/fetch_connection.h"

namespace rv {

enum class FetchAnswer { Yes, No, Cancel };

// What the run asks of its window. Every call comes on the run's own (the caller's) thread.
class IFetchRunHost {
 public:
  virtual ~IFetchRunHost() = default;
  // The progress dialog (CHaetaan): shown before the access check, closed at the end.
  virtual void ShowProgress() = 0;
  virtual void CloseProgress() = 0;
  virtual void SetProgressCaption(const std::string& caption) = 0;
  virtual void SetProgressFile(const std::string& name) = 0;
  virtual void SetProgressSize(std::uint64_t size) = 0;
  // Whole percent 0..100; the run calls it at most every 2000 ms while a file is copied.
  virtual void SetProgressPercent(int percent) = 0;
  // Lets the window handle its events; true when the cancel button was pressed since the last
  // call (the flag is cleared). Called about every 50 ms while a request waits and between the
  // blocks of a download; a press is answered with AskCancel.
  virtual bool PumpProgress() = 0;
  // 30104 "Haluatko keskeyttää haun?" (Yes, No, Cancel).
  virtual FetchAnswer AskCancel() = 0;
  // 30130 "Tiedosto %1 on jo olemassa.\nKorvataanko tiedosto?" (Yes, No, Cancel).
  virtual FetchAnswer AskReplace(const std::string& fileName) = 0;
  // The login dialog (CLoginDlg): true (OK) with the entered values, false (Cancel).
  virtual bool AskLogin(std::string& user, std::string& password) = 0;
  // A message box with `text` (the failed access check, a list request's raw headers, ...).
  virtual void ShowMessage(const std::string& text) = 0;
};

// Everything a run needs from the settings ([Nettilataus] and the search folders).
struct FetchRunOptions {
  std::string server;             // "host" or "host:port"
  std::string destinationFolder;  // ends in '/'
  std::vector<std::string> searchFolders;  // where an existing copy of a file is looked for
  bool autoLogin = true;
  std::string user;
  std::string password;  // plain text, never logged
  bool noReplace = false;
  bool setTime = false;
  bool soundNotify = true;
  std::string soundFile;     // resolved path, or empty
  std::string soundFileBad;  // resolved path, or empty
  std::string caFile;        // extra trusted CA, or empty
  int timeoutMs = 10000;
  // Sets the clock from the server's date; empty: SetSystemClock.
  std::function<bool(std::int64_t seconds)> setClock;
};

// Result codes of one download (FetchFile).
enum class FetchFileResult { Failed = 0, Saved = 1, NotFound = 2, NotReplaced = 3, NoFileName = 4 };

// What the screen plays when the run ends.
enum class FetchEndSound { None, Good, Bad };

struct FetchRunResult {
  bool nothingSelected = false;    // 30156: the screen gives the tree the focus
  bool noServer = false;           // no Server setting: `results` says where to set it
  bool connected = false;          // the connection opened
  bool cancelled = false;          // the user cancelled the run
  int failed = 0;                  // names not fetched for a failure (not found, refused, cut)
  bool pastAccessCheck = false;    // the results end with the count and the destination folder
  int saved = 0;                   // publications saved
  bool clockSet = false;
  std::string results;             // the results field's text
  FetchEndSound sound = FetchEndSound::None;
  std::string soundPath;           // the file to play, when sound is not None
};

// Fills the options from Settings() except the password, which the caller deciphers; the
// destination folder is the first usable search folder (created when needed). False when no
// folder could be found or made: the folder is then the current one ("./") and `message` is
// 30137 for the caller to show.
bool ReadFetchRunOptions(FetchRunOptions& options, std::string& message);

// A run over `names` (the texts of the ticked entries, or of the selected one).
FetchRunResult FetchSelected(const std::vector<std::string>& names,
                             const FetchRunOptions& options, IFetchRunHost& host);

// The publication file names the server lists for `pattern` (cut after its first asterisk).
// False when the request failed (the connection's error text says why).
bool FetchList(CFetchConnection& connection, const std::string& pattern, IFetchRunHost& host,
               std::set<std::string>& names);

// The publication file names in a list answer's body: words (separated by white space) longer
// than four characters that contain ".rvf", taken as 8-bit text of unknown origin; a word that
// could not be a file name inside the destination folder is dropped.
std::set<std::string> ParseListBody(std::string_view body);

// Downloads one name into the destination folder; `message` is the download's own text. The
// body goes to a temporary file that takes the name only when it came whole. A file of that
// name in a search folder is replaced only with consent (NoReplace, AskReplace), and a copy in
// another search folder is removed once the new one is saved.
FetchFileResult FetchFile(CFetchConnection& connection, const std::string& name,
                          const std::string& title, const FetchRunOptions& options,
                          IFetchRunHost& host, std::string& message);

// The server's Date header as seconds since the epoch, when it is in the accepted RFC 1123 form
// (exactly six words, year above 2002, English month names, valid day and time).
bool ParseServerDate(const std::string& header, std::int64_t& seconds);

// Sets the system clock; false (the clock left alone) without the right to do so.
bool SetSystemClock(std::int64_t seconds);

}  // namespace rv
