#include "core/library/publication_summary.h"

#include <sys/stat.h>

#include "core/base/text_case.h"
#include "core/pubfile/val_reader.h"

namespace rv {

bool PublicationSummaryCache::Find(const std::string& path, int64_t size, int64_t mtimeNs,
                                   bool& loaded, PublicationSummary& out) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = entries_.find(path);
  if (it == entries_.end() || it->second.size != size || it->second.mtimeNs != mtimeNs) return false;
  loaded = it->second.loaded;
  if (loaded) out = it->second.summary;
  return true;
}

void PublicationSummaryCache::Store(const std::string& path, int64_t size, int64_t mtimeNs,
                                    bool loaded, const PublicationSummary& summary) {
  std::lock_guard<std::mutex> guard(lock_);
  Entry& e = entries_[path];
  e.size = size;
  e.mtimeNs = mtimeNs;
  e.loaded = loaded;
  e.summary = loaded ? summary : PublicationSummary{};
}

void PublicationSummaryCache::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  entries_.clear();
}

size_t PublicationSummaryCache::Size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return entries_.size();
}

PublicationSummaryCache& SharedSummaryCache() {
  static PublicationSummaryCache cache;
  return cache;
}

bool CPublicationSummaryReader::Read(const std::string& path, PublicationSummary& out) {
  if (cache_) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    const int64_t mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    bool loaded = false;
    if (cache_->Find(path, st.st_size, mtimeNs, loaded, out)) return loaded;
  }
  const bool loaded = scanner_.Scan(path, facts_);
  if (loaded) {
    const ph::PublicationIdentity& id = facts_.identity;
    const ph::HeaderClass headerClass = ph::ClassifyHeaderLine(facts_.header);
    out.year = id.year;
    out.month = id.month;
    out.day = id.day;
    out.path = path;
    out.subtitle = id.subtitle;
    out.name = ToUpperUtf8(id.name);
    out.title = ToUpperUtf8(facts_.publicationTitle);
    out.header = facts_.header;
    out.category = id.category;
    out.dataFileCount = id.dataFileCount;
    out.kind = id.kind;
    out.isDocument = headerClass.isDocument;
    out.isArchived = headerClass.isArchived;
  }
  // A file that could not be opened has no size or time to be known by.
  if (cache_ && facts_.size >= 0) {
    cache_->Store(path, facts_.size, facts_.mtimeNs, loaded, out);
  }
  return loaded;
}

}  // namespace rv
