#include "core/library/publication_summary.h"

#include "core/base/text_case.h"
#include "core/pubfile/val_reader.h"

namespace rv {

bool ReadPublicationSummary(const std::string& path, PublicationSummary& out) {
  ph::CVsaValReader reader;
  if (!reader.Load(path)) return false;
  const ph::PublicationIdentity& id = reader.Identity();
  const ph::HeaderClass headerClass = reader.ClassifyHeader();
  out.year = id.year;
  out.month = id.month;
  out.day = id.day;
  out.path = path;
  out.subtitle = id.subtitle;
  out.name = ToUpperUtf8(id.name);
  out.title = ToUpperUtf8(reader.PublicationTitle());
  out.header = reader.HeaderLine();
  out.category = id.category;
  out.dataFileCount = id.dataFileCount;
  out.kind = id.kind;
  out.isDocument = headerClass.isDocument;
  out.isArchived = headerClass.isArchived;
  return true;
}

}  // namespace rv
