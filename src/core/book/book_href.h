// Links inside a book: an href is split at '#', percent-decoded and resolved against the folder
// of the document that holds it. Only a path that stays inside the book is accepted: a URL with
// a scheme ("http:", "file:"), a network path ("//host"), an absolute path and a path that
// climbs above the book's root with ".." are refused, so nothing outside the book is ever read.
#pragma once

#include <string>

namespace rv {

// `base` is the path inside the book of the document holding the href ("OEBPS/text/a.xhtml");
// an href of only "#id" gives `base` itself. `path` is '/'-separated without "." or "..".
bool ResolveHref(const std::string& base, const std::string& href, std::string& path, std::string& fragment);

// The folder part of a path inside a book, with its trailing '/', or "" at the root.
std::string BookFolderOf(const std::string& path);

}  // namespace rv
