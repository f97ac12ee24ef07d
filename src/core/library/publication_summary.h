// What the library keeps of one control file: enough to group, sort and show the issue without
// keeping the file's reader.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/pubfile/control_scan.h"

namespace rv {

struct PublicationSummary {
  uint16_t year = 0;
  uint8_t day = 0;
  uint8_t month = 0;
  std::string path;      // full path of the control file
  std::string subtitle;  // the text of the item in the library
  std::string name;      // upper-cased
  std::string title;     // publication title, upper-cased
  std::string header;    // the header line as read
  uint16_t category = 0;
  uint16_t dataFileCount = 0;
  uint16_t kind = 0;
  bool isDocument = false;
  bool isArchived = false;

  // year * 10000 + month * 100 + day: the key issues are dated by.
  uint32_t DateKey() const { return year * 10000u + month * 100u + day; }
};

// Summaries kept for the life of the program, keyed on the path, the size and the modification
// time in nanoseconds, so that a rebuild of the library reads only the files that changed. A
// file that did not load is remembered as such until it changes.
class PublicationSummaryCache {
 public:
  // True when `path` is known with this size and time; `out` gets its summary, null when the
  // file did not load.
  bool Find(const std::string& path, int64_t size, int64_t mtimeNs,
            std::shared_ptr<const PublicationSummary>& out) const;
  // `summary` null: the file did not load.
  void Store(const std::string& path, int64_t size, int64_t mtimeNs,
             std::shared_ptr<const PublicationSummary> summary);
  void Clear();
  size_t Size() const;

 private:
  struct Entry {
    int64_t size = 0;
    int64_t mtimeNs = 0;
    std::shared_ptr<const PublicationSummary> summary;
  };
  mutable std::mutex lock_;
  std::unordered_map<std::string, Entry> entries_;
};

// The program's cache, shared by every publication list.
PublicationSummaryCache& SharedSummaryCache();

// Reads summaries file after file: the checks of a full load of the control file, with one
// open and one read per file into a buffer that is reused; through a cache when it has one.
class CPublicationSummaryReader {
 public:
  explicit CPublicationSummaryReader(PublicationSummaryCache* cache = &SharedSummaryCache())
      : cache_(cache) {}
  void SetCache(PublicationSummaryCache* cache) { cache_ = cache; }
  // False when the file does not load; the list leaves such files out.
  bool Read(const std::string& path, std::shared_ptr<const PublicationSummary>& out);

 private:
  PublicationSummaryCache* cache_;
  ph::CControlFileScanner scanner_;
  ph::ControlFileFacts facts_;
};

}  // namespace rv
