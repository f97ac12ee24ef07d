// Books on the command line: info, toc and cat take an EPUB file or a DAISY book (its folder,
// its ncc.html or a zip of it) where they take a publication, and hand it here.
#pragma once

#include <string>

namespace rv::cli {

// Whether a command's file argument names a book rather than a publication.
bool IsBookArgument(const std::string& path);

int BookInfo(const std::string& path);
// The navigation tree with the article numbers that cat and read take.
int BookToc(const std::string& path);
int BookCat(const std::string& path, const std::string& number);

}  // namespace rv::cli
