// Books on the command line: info, toc and cat take an EPUB file or a DAISY book (its folder,
// its ncc.html or a zip of it) where they take a publication, and hand it here.
#pragma once

#include <functional>
#include <string>

namespace rv {
class CBook;
}

namespace rv::cli {

// Whether a command's file argument names a book rather than a publication.
bool IsBookArgument(const std::string& path);

int BookInfo(const std::string& path);
// The navigation tree with the article numbers that cat and read take.
int BookToc(const std::string& path);
int BookCat(const std::string& path, const std::string& number);

// Says the text of a fragment whose audio cannot be played (its range in UTF-16 units of the
// article's text) and returns once it has been said.
using SpeakFragment = std::function<void(int start, int end, const std::u16string& text)>;
// Plays article n's recorded narration through the program's audio output at `tempo` percent,
// printing each fragment as it begins to be heard: "START<TAB>END<TAB>clip SRC BEGIN-END". A
// fragment that cannot be played goes to `speak`, and playing goes on after it. False when
// `stopRequested` said so (the narration is silenced then).
bool PlayNarration(CBook& book, int n, int tempo, const SpeakFragment& speak,
                   const std::function<bool()>& stopRequested);

}  // namespace rv::cli
