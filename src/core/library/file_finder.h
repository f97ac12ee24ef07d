// Walking one folder: the publication list and the archive walk list folders through this
// interface so that a listing failure can be told apart from an empty folder.
#pragma once

#include <string>
#include <vector>

namespace rv {

class IFileFinder {
 public:
  virtual ~IFileFinder() = default;
  // Ends the search; the finder can be used again with First.
  virtual void Close() = 0;
  // Starts a search with a pattern: a folder, '/', and a name pattern ("*.*" lists everything).
  // True when anything was found; the folder part (up to and including the last '/') is kept.
  virtual bool First(const std::string& pattern) = 0;
  virtual std::string FileName() const = 0;
  // Folder part of the pattern + the current name.
  virtual std::string FullPath() const = 0;
  // The search has not ended.
  virtual bool HasMore() const = 0;
  // Moves to the next item; false ends the search.
  virtual bool Next() = 0;
  virtual bool IsDirectory() const = 0;
  virtual bool IsReadable() const = 0;
};

// The folder listing of this system. Items come in the order a Windows file system returns them
// (names compared without regard to case, then byte by byte), so the library looks the same on
// every file system; "." and ".." are listed like any other directory.
class CPXFileFinder : public IFileFinder {
 public:
  CPXFileFinder() = default;
  ~CPXFileFinder() override = default;

  void Close() override;
  bool First(const std::string& pattern) override;
  std::string FileName() const override;
  std::string FullPath() const override;
  bool HasMore() const override;
  bool Next() override;
  bool IsDirectory() const override;
  bool IsReadable() const override;

 private:
  struct Item {
    std::string name;
    bool directory = false;
  };
  std::string folder_;
  std::vector<Item> items_;
  size_t current_ = 0;
  bool searching_ = false;
};

// Whether a name matches a Windows-style pattern: '*' any run, '?' one character, letters in
// either case; "*.*" and "*" match every name, including names without a dot.
bool MatchesFindPattern(const std::string& name, const std::string& pattern);

}  // namespace rv
