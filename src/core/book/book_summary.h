// Title and author of a book for the library, read without its texts: an EPUB's package
// document (an encrypted book is refused as on opening) or a DAISY book's ncc.html.
#pragma once

#include <string>

#include "core/book/book_model.h"

namespace rv {

bool ReadBookSummary(const std::string& path, BookMetadata& out, std::string& error);

}  // namespace rv
