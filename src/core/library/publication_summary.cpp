/*
 * Keeps summaries of control files in a map guarded by one mutex, and builds new ones through a
 * scanner. Read opens the file to learn its size and modification time, and answers from the cache
 * when both still match. Otherwise it runs the scanner's check and stores the result, a null one
 * included, under that size and time.
 */
#include "core/library/publication_summary.h"

#include "core/base/text_case.h"
#include "core/pubfile/val_reader.h"

namespace rv {

bool PublicationSummaryCache::Find(const std::string& path, int64_t size, int64_t mtimeNs,
                                   std::shared_ptr<const PublicationSummary>& out) const {
  std::lock_guard<std::mutex> guard(lock_);
  const auto it = entries_.find(path);
  // A path stored with a different size or time counts as absent, so a changed file is read again
  // and its entry is then overwritten.
  if (it == entries_.end() || it->second.size != size || it->second.mtimeNs != mtimeNs) return false;
  out = it->second.summary;
  return true;
}

void PublicationSummaryCache::Store(const std::string& path, int64_t size, int64_t mtimeNs,
                                    std::shared_ptr<const PublicationSummary> summary) {
  std::lock_guard<std::mutex> guard(lock_);
  // operator[] creates the entry on the first store and replaces all three fields on later ones.
  Entry& e = entries_[path];
  e.size = size;
  e.mtimeNs = mtimeNs;
  e.summary = std::move(summary);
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
  // A function-local static: it is built on the first call, and every later call gets the same
  // object.
  static PublicationSummaryCache cache;
  return cache;
}

bool CPublicationSummaryReader::Read(const std::string& path,
                                     std::shared_ptr<const PublicationSummary>& out) {
  // out is null on every false return.
  out.reset();
  // Size and time come from the open file, so an unchanged file costs no read.
  if (!scanner_.Open(path, facts_)) return false;
  if (cache_ && cache_->Find(path, facts_.size, facts_.mtimeNs, out)) {
    scanner_.Close();
    // A cached null means the file failed before, so this returns false without checking it again.
    return out != nullptr;
  }
  std::shared_ptr<PublicationSummary> summary;
  if (scanner_.Check(facts_)) {
    const ph::PublicationIdentity& id = facts_.identity;
    const ph::HeaderClass headerClass = ph::ClassifyHeaderLine(facts_.header);
    summary = std::make_shared<PublicationSummary>();
    summary->year = id.year;
    summary->month = id.month;
    summary->day = id.day;
    summary->path = path;
    summary->subtitle = id.subtitle;
    summary->name = ToUpperUtf8(id.name);
    summary->title = ToUpperUtf8(facts_.publicationTitle);
    summary->header = facts_.header;
    summary->category = id.category;
    summary->dataFileCount = id.dataFileCount;
    summary->kind = id.kind;
    summary->isDocument = headerClass.isDocument;
    summary->isArchived = headerClass.isArchived;
  }
  // Stored even when summary is null, so the next Read of an unchanged failing file stops at Find.
  if (cache_) cache_->Store(path, facts_.size, facts_.mtimeNs, summary);
  out = std::move(summary);
  return out != nullptr;
}

}  // namespace rv
