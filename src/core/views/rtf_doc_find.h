// Find and replace in a plain document: the search the document window's find-and-replace
// dialog runs, with the dialog's match-case, whole-word and direction choices, and the texts it
// shares between every document window of the program.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/rtf/rtf_document.h"

namespace rv {

struct DocumentFindOptions {
  bool matchCase = false;
  bool wholeWord = false;
  bool down = true;
};

// Searches `text` for `what` from the selection [selStart, selEnd): downwards from its end,
// upwards ending before its start. Returns the match's start or npos.
std::size_t FindInDocument(std::u16string_view text, std::u16string_view what, const DocumentFindOptions& options,
                           std::size_t selStart, std::size_t selEnd);

// Every match of `what` for Replace All, in one pass from the start or from `from`: downwards
// the matches at or after `from`, upwards those that end at or before it; in the text's order,
// never overlapping.
std::vector<std::size_t> FindAllInDocument(std::u16string_view text, std::u16string_view what,
                                           const DocumentFindOptions& options, std::size_t from);

// The document with `length` characters at each of `hits` (positions in rtf::PlainText(doc),
// ascending and apart, as FindAllInDocument gives them) replaced by `with`, each replacement in
// the format of the first character it replaces. Built in one pass over the document.
rtf::Document ReplaceAllInDocument(const rtf::Document& doc, const std::vector<std::size_t>& hits,
                                   std::size_t length, std::u16string_view with);

// The find and replace texts every find-and-replace dialog opens with, at most 127 characters
// each (longer texts are cut, never inside a surrogate pair).
class SharedReplaceTexts {
 public:
  static constexpr std::size_t kMaxLength = 127;
  void Set(std::u16string_view find, std::u16string_view replace);
  const std::u16string& Find() const { return find_; }
  const std::u16string& Replace() const { return replace_; }

 private:
  std::u16string find_;
  std::u16string replace_;
};

}  // namespace rv
