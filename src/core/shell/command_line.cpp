/*
 * Splits a raw command line into arguments and joins arguments back into one line. It also
 * classifies a line into a run kind, a -dos flag and the first file argument.
 */
#include "core/shell/command_line.h"

#include "core/base/text_case.h"

namespace rv {

std::vector<std::string> SplitArguments(std::string_view line) {
  std::vector<std::string> out;
  std::string cur;
  bool inQuotes = false;
  bool have = false;
  for (char c : line) {
    // A quote toggles grouping and marks an argument as present, so "" yields one empty argument,
    // and a" "b yields the single argument "a b".
    if (c == '"') {
      inQuotes = !inQuotes;
      have = true;
    } else if ((c == ' ' || c == '\t') && !inQuotes) {
      if (have) out.push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur.push_back(c);
      have = true;
    }
  }
  if (have) out.push_back(cur);
  return out;
}

std::string JoinArguments(const std::vector<std::string>& args) {
  std::string out;
  for (const std::string& a : args) {
    if (!out.empty()) out.push_back(' ');
    if (a.empty() || a.find_first_of(" \t") != std::string::npos) {
      out += '"' + a + '"';
    } else {
      out += a;
    }
  }
  return out;
}

bool IsOptionArgument(std::string_view arg) {
  if (arg.empty()) return false;
  if (arg[0] == '-') return true;
  return arg[0] == '/' && arg.find('/', 1) == std::string_view::npos;
}

CommandLine ParseCommandLine(std::string_view raw) {
  CommandLine cl;
  // The special kinds need the whole line to match, so "-pikahaku x" stays Normal; only the
  // register switches ignore case.
  if (raw == "-pikahaku") {
    cl.kind = RunKind::QuickFetch;
  } else if (raw == "-selaaasetus") {
    cl.kind = RunKind::BrowseSettings;
  } else if (EqualsNoCaseUtf8(raw, "/register")) {
    cl.kind = RunKind::Register;
  } else if (EqualsNoCaseUtf8(raw, "/unregister")) {
    cl.kind = RunKind::Unregister;
  }
  // Case-sensitive, at the start of the line or after a blank.
  cl.dos = raw.substr(0, 4) == "-dos" || raw.find(" -dos") != std::string_view::npos;
  // Only a normal run looks for a file: options such as -dos are skipped, and the first other
  // argument is taken.
  if (cl.kind == RunKind::Normal) {
    for (const std::string& arg : SplitArguments(raw)) {
      if (!IsOptionArgument(arg)) {
        cl.file = arg;
        break;
      }
    }
  }
  return cl;
}

}  // namespace rv
