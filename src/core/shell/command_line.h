// What kind of run a command line asks for, and which file it names. The rules follow the
// program's documented switches; the raw command line is the arguments after the program name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rv {

enum class RunKind { Normal, QuickFetch, BrowseSettings, Register, Unregister };

struct CommandLine {
  RunKind kind = RunKind::Normal;
  bool dos = false;   // "-dos": control files are read from their 8-bit section
  std::string file;   // first argument that is not an option; empty when there is none
};

// Splits on blanks; double quotes group blanks into one argument and are removed.
std::vector<std::string> SplitArguments(std::string_view line);

// Joins argv-style arguments into one raw line, quoting those that hold blanks or are empty.
std::string JoinArguments(const std::vector<std::string>& args);

// An argument is an option when it begins with '-', or with '/' and holds no further '/'
// ("/register"); absolute paths such as "/home/x.rvf" are files.
bool IsOptionArgument(std::string_view arg);

CommandLine ParseCommandLine(std::string_view raw);

}  // namespace rv
