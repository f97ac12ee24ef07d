// The list of abbreviations after which a full stop does not end a sentence ("esim", "mm",
// "klo", ...). One list serves the whole program: it is filled from lauserajat.cfg at start-up
// and only read afterwards.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

class Poikkeusluettelo {
 public:
  virtual ~Poikkeusluettelo() = default;

  // Appends the entries of the file at `path`, one per line, in file order. The file is 8-bit
  // "ANSI" text (UTF-8 is accepted as well); a carriage return before the line feed is dropped
  // and lines are taken without trimming. Empty lines are skipped: an empty entry would match
  // every text and so turn off every sentence boundary. False (and a log line) when the file
  // is missing or cannot be opened.
  bool LoadList(const std::string& path);

  // Whether `text`, with its trailing white space removed, ends with one of the entries. The
  // comparison is exact and case-sensitive, and the entry must be a whole word at the end of
  // the text: "kotiin" does not end with the entry "n", "(esim" does end with "esim".
  bool IsException(std::u16string_view text) const;

  void Add(std::u16string entry);
  void Clear() { entries_.clear(); }
  const std::vector<std::u16string>& Entries() const { return entries_; }

 private:
  std::vector<std::u16string> entries_;
};

// The program's one list, empty until LoadExceptionListAtStart() (or a test) fills it.
Poikkeusluettelo& ExceptionList();

// Start-up: loads lauserajat.cfg from the program folder into ExceptionList(), replacing what
// it held. A missing file leaves the list as it was, empty at start-up (and is logged);
// splitting then works without exceptions.
bool LoadExceptionListAtStart();

inline constexpr const char* kExceptionListFileName = "lauserajat.cfg";

}  // namespace rv
