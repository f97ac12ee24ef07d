// Taking over a bookmark file of the earlier 8-bit layout (a 257-byte head and blocks with
// 256-byte texts) from an earlier installation.
#pragma once

#include <string>

namespace RVBookmark {

// Reads the earlier-layout file at `oldPath` and writes its bookmarks in the current layout to
// `newPath`. TocItem and ArticlePosition bookmarks of missing control files are left out, and a
// later bookmark replaces an earlier one of the same name. Nothing is written when the old file
// cannot be opened, holds no bookmarks, or is damaged anywhere; the old file is never changed.
// True when the new file was written.
bool ConvertOldBookmarkFile(const std::string& oldPath, const std::string& newPath);

}  // namespace RVBookmark
