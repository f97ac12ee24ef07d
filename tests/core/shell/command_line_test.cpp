/*
 * Checks how a raw command-line string becomes a run kind, a dos flag and one file to open, and
 * that joining an argument list and splitting it again gives the same list.
 */
#include "core/shell/command_line.h"

#include <gtest/gtest.h>

namespace rv {
namespace {

struct Case {
  const char* raw;
  RunKind kind;
  bool dos;
  const char* file;
};

// Run-kind switches count only alone and in their exact case, except /register and /unregister,
// which match in any case. -dos counts in any place but only in lower case. Quotes keep spaces,
// only the first file is taken, and an unknown slash switch is skipped.
TEST(CommandLine, RunKindsDosAndFile) {
  const Case cases[] = {
      {"", RunKind::Normal, false, ""},
      {"-pikahaku", RunKind::QuickFetch, false, ""},
      // Followed by anything it is no longer the switch; the file after it is opened.
      {"-pikahaku /tmp/a.rvf", RunKind::Normal, false, "/tmp/a.rvf"},
      {"-PIKAHAKU", RunKind::Normal, false, ""},
      {"-selaaasetus", RunKind::BrowseSettings, false, ""},
      {"/REGISTER", RunKind::Register, false, ""},
      {"/Unregister", RunKind::Unregister, false, ""},
      {"-dos lehti.rvf", RunKind::Normal, true, "lehti.rvf"},
      {"lehti.rvf -dos", RunKind::Normal, true, "lehti.rvf"},
      {"-DOS lehti.rvf", RunKind::Normal, false, "lehti.rvf"},
      {"x-dos", RunKind::Normal, false, "x-dos"},
      {"\"/home/a b/lehti.rvf\" toinen.rvf", RunKind::Normal, false, "/home/a b/lehti.rvf"},
      {"/tuntematon /srv/lehti.rvf", RunKind::Normal, false, "/srv/lehti.rvf"},
  };
  for (const Case& c : cases) {
    const CommandLine cl = ParseCommandLine(c.raw);
    EXPECT_EQ(cl.kind, c.kind) << c.raw;
    EXPECT_EQ(cl.dos, c.dos) << c.raw;
    EXPECT_EQ(cl.file, c.file) << c.raw;
  }
}

TEST(CommandLine, JoinThenSplitKeepsArguments) {
  const std::vector<std::string> args = {"-dos", "/home/a b/lehti.rvf", "", "ä"};
  // The empty argument and the non-ASCII one must survive the round trip; a lone argument without
  // spaces is joined without quotes.
  EXPECT_EQ(SplitArguments(JoinArguments(args)), args);
  EXPECT_EQ(JoinArguments({"/register"}), "/register");
}

}  // namespace
}  // namespace rv
