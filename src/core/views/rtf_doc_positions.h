// The reading-position commands of the document window (save, go to, remove) over the
// positions file. Each command loads the file first (creating an empty one when it is missing)
// and answers with the language string to speak; 0 means that nothing is spoken.
#pragma once

#include <cstdint>
#include <string>

#include "core/lang/lang_ids.h"

namespace rv {

class ISettingHandler;

// The positions file: [Bookmarks] Documents, a relative name taken in the per-user folder.
std::string DocumentPositionsFile(ISettingHandler* settings);

// Stores `position` for the document, replacing an earlier one.
int SaveDocumentPosition(const std::string& positionsFile, const std::string& documentPath,
                         std::int32_t position);

struct DocumentPositionLookup {
  bool found = false;
  std::int32_t position = 0;
  int speak = 0;  // kStrNoLastPosition when not found
};

// Finds the document's position; a document whose file does not exist has none.
DocumentPositionLookup FindDocumentPosition(const std::string& positionsFile,
                                            const std::string& documentPath);

// Removes the document's position; the file is rewritten only when there was one.
int RemoveDocumentPosition(const std::string& positionsFile, const std::string& documentPath);

}  // namespace rv
