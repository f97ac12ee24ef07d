// Where each fragment of an article's narration lies in the article's text: the part the reading
// view highlights while the fragment is heard, and the text said with speech for a fragment
// whose audio cannot be played.
#pragma once

#include <string>
#include <vector>

namespace rv {

class CBook;

// UTF-16 code units in the article's text (as the reading view counts positions); both -1 when
// the fragment's text is not in the article (a book of audio only).
struct NarrationRange {
  int start = -1;
  int end = -1;
};

// One range per clip of article n (1-based): from the clip's text id to the next clip's text
// that begins later, the last to the end of the text. `text` gets the article's text (UTF-8).
// False when the article cannot be read.
bool NarrationRanges(CBook& book, int n, std::vector<NarrationRange>& ranges, std::string& text);

// The fragment to play from when reading starts at `offset` of the text (the caret, a bookmark,
// the last position): the last fragment whose text begins at or before it, else the first.
int NarrationFragmentAt(const std::vector<NarrationRange>& ranges, int offset);

// What is said with speech for fragment `i` when its audio cannot be played: its text without
// the line end (`text` is the article's text in UTF-16); the article's title for the first
// fragment of a book of audio only; nothing when fragment i - 1 has the same text (it was heard
// or said already).
std::u16string NarrationSpokenText(const std::u16string& text, const std::vector<NarrationRange>& ranges, int i,
                                   const std::string& title);

}  // namespace rv
