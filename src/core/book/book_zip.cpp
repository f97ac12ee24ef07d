// The entries of a zip book, read into memory by name. Entry names are only keys here: nothing
// is ever written to disk, so a name with "../" or a leading '/' reaches nothing.
#include <zip.h>

#include <unordered_map>

#include "core/book/book_files.h"
#include "core/book/book_texts.h"
#include "core/log/log.h"

namespace rv {
namespace {

// Serves reads from one open libzip archive through a name-to-index map built once in the
// constructor; the object owns the archive handle and releases it when destroyed.
class ZipBookFiles : public IBookFiles {
 public:
  // Takes ownership of the handle. Entries with no name, or with a name ending in '/' (directory
  // entries), are left out of the index, so Exists and List see files only.
  explicit ZipBookFiles(zip_t* zip) : zip_(zip) {
    const zip_int64_t count = zip_get_num_entries(zip_, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
      const char* name = zip_get_name(zip_, static_cast<zip_uint64_t>(i), 0);
      if (name == nullptr || *name == '\0') continue;
      const std::string key(name);
      if (key.back() == '/') continue;
      index_.emplace(key, static_cast<zip_uint64_t>(i));  // the first of twin names counts
    }
  }
  // zip_discard closes the archive without writing anything back, which fits the read-only open in
  // OpenZipBookFiles.
  ~ZipBookFiles() override { zip_discard(zip_); }

  bool Exists(const std::string& path) const override { return index_.count(path) != 0; }

  // Names come out in the unordered map's order, not in the archive's order.
  std::vector<std::string> List() const override {
    std::vector<std::string> names;
    names.reserve(index_.size());
    for (const auto& e : index_) names.push_back(e.first);
    return names;
  }

  // On any failure `out` is left as it was and `error` gets a text for the reader, while the log
  // line carries the libzip detail.
  bool ReadAtMost(const std::string& path, size_t limit, std::string& out, std::string& error) override {
    const auto it = index_.find(path);
    if (it == index_.end()) {
      error = BookPartMissingText(path);
      return false;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    // An entry whose declared size is already over the limit is refused here, before any
    // decompression. When libzip reports no size, only the read loop below enforces the limit.
    if (zip_stat_index(zip_, it->second, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > limit) {
      LogLine("CBK:Zip, %s is %llu bytes expanded, over the limit", path.c_str(),
              static_cast<unsigned long long>(st.size));
      error = BookPartTooLargeText(path);
      return false;
    }
    zip_file_t* file = zip_fopen_index(zip_, it->second, 0);
    if (file == nullptr) {
      LogLine("CBK:Zip, %s cannot be opened: %s", path.c_str(), zip_strerror(zip_));
      error = BookPartUnreadableText(path);
      return false;
    }
    // The declared size is not trusted: reading stops one chunk past the limit whatever it says.
    std::string data;
    // One 64 KiB stack buffer is reused for every chunk.
    char buffer[65536];
    bool ok = true;
    for (;;) {
      const zip_int64_t got = zip_fread(file, buffer, sizeof buffer);
      if (got < 0) {
        LogLine("CBK:Zip, %s cannot be read: %s", path.c_str(), zip_file_strerror(file));
        error = BookPartUnreadableText(path);
        ok = false;
        break;
      }
      if (got == 0) break;
      // Example: with a limit of 100000 and full 65536-byte chunks, the second chunk would bring
      // the total to 131072, so the read fails there and `data` never holds more than the limit.
      if (data.size() + static_cast<size_t>(got) > limit) {
        LogLine("CBK:Zip, %s expands over the limit", path.c_str());
        error = BookPartTooLargeText(path);
        ok = false;
        break;
      }
      data.append(buffer, static_cast<size_t>(got));
    }
    // Reached on every way out of the loop, read errors included, so the entry is always closed.
    zip_fclose(file);
    if (ok) out = std::move(data);
    return ok;
  }

 private:
  zip_t* zip_;
  std::unordered_map<std::string, zip_uint64_t> index_;
};

}  // namespace

// The libzip error code is turned into a message for the log only; the caller's error text names
// displayName, not the file path.
std::unique_ptr<IBookFiles> OpenZipBookFiles(const std::string& path, const std::string& displayName,
                                             std::string& error) {
  int code = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (zip == nullptr) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    LogLine("CBK:Zip, %s does not open: %s", path.c_str(), zip_error_strerror(&e));
    zip_error_fini(&e);
    error = BookDamagedZipText(displayName);
    return nullptr;
  }
  // From here the ZipBookFiles object owns the archive and discards it when it is destroyed.
  return std::make_unique<ZipBookFiles>(zip);
}

}  // namespace rv
