/*
 * Each test forks a child that redirects stderr to a file, installs the crash handler with a given
 * log path and an optional notifier command, and then triggers a fault through a non-inlined
 * caller. The parent waits for the child, records the signal that ended it, and decodes the
 * UTF-16LE log back into UTF-8. The tests check the signal, the exception line, the full report
 * layout, appending to an existing log, the behaviour without a writable log, and the notifier
 * with its stderr fallback.
 */
#include "core/log/crash_report.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "core/base/atomic_file.h"
#include "core/base/paths.h"
#include "core/base/text_convert.h"
#include "support/temp_settings.h"

namespace rv {
namespace {

// The faults are reached through a couple of real calls so the report has a stack to walk.
volatile uintptr_t g_badAddress = 16;
// volatile hides the zero from the compiler, so the divide really runs. Likewise g_badAddress
// keeps the store to address 16 (0x10 in the expected report) from being folded away.
volatile int g_zero = 0;

__attribute__((noinline)) void WriteThroughBadPointer() {
  *reinterpret_cast<volatile int*>(g_badAddress) = 1;
}
#if defined(__x86_64__)
// The processor's own divide trap: a division by zero written in C++ is undefined behaviour,
// which a sanitizer build reports instead of letting the signal happen.
__attribute__((noinline)) void DivideByZero() {
  int dividend = 10;
  int remainder = 0;
  const int divisor = g_zero;
  // cltd sign-extends eax into edx, and idivl then divides edx:eax by the register operand. With a
  // zero divisor the processor traps, and the expected report reads SIGFPE with FPE_INTDIV.
  asm volatile("cltd\n\tidivl %2" : "+a"(dividend), "=&d"(remainder) : "r"(divisor) : "cc");
  (void)remainder;
}
#endif
// std::abort raises SIGABRT, which the expected report shows with code SI_TKILL.
__attribute__((noinline)) void Abort() { std::abort(); }

// Adds one real stack frame above the fault, which the call-stack test counts on.
__attribute__((noinline)) void CallTwice(void (*fault)()) {
  fault();
  asm volatile("" ::: "memory");  // keeps the call a call, not a jump
}

struct Outcome {
  int signal = 0;
  std::string report;  // the log decoded from UTF-16LE
  std::string stderrText;
};

// Runs `fault` in a child process with the crash handler installed and `logPath` as its log.
Outcome CrashChild(void (*fault)(), const std::string& logPath, const std::string& errPath,
                   const std::vector<std::string>& notifier = {}) {
  // In the child, stderr goes to errPath before the handler is installed, so the handler's message
  // lands in the file. _exit(0) is reached only if the fault did not end the process, and it skips
  // the exit handlers the child inherited from the test program.
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, STDERR_FILENO);
    InstallCrashHandler(logPath);
    SetCrashNotifier(notifier);
    CallTwice(fault);
    ::_exit(0);
  }
  Outcome out;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Stays 0 if the child exited normally instead of dying by a signal.
  if (WIFSIGNALED(status)) out.signal = WTERMSIG(status);
  std::string bytes;
  ReadWholeFile(logPath, bytes);
  ReadWholeFile(errPath, out.stderrText);
  std::u16string wide;
  // Little-endian byte pairs form UTF-16 units; an odd last byte is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                         static_cast<unsigned char>(bytes[i + 1]) << 8));
  out.report = Utf16ToUtf8(wide);
  return out;
}

class CrashReportTest : public ::testing::Test {
 protected:
  test::TempSettings temp_;
  std::string log_ = temp_.userFolder() + "ravika.log";
  std::string err_ = temp_.root() + "/stderr.txt";
};

// For each case, the child must die by the same signal it raised. The code line gives the signal
// number as eight hex digits (11, 8 or 6), and stderr must hold the fixed two-line message.
TEST_F(CrashReportTest, FatalSignalsAreReportedAndEndTheProcess) {
  struct Case {
    void (*fault)();
    int signal;
    const char* codeLine;
  };
  const Case cases[] = {
      {&WriteThroughBadPointer, SIGSEGV,
       "Exception code: 0000000B SIGSEGV (SEGV_MAPERR, address 0000000000000010)\r\n"},
#if defined(__x86_64__)
      {&DivideByZero, SIGFPE, "Exception code: 00000008 SIGFPE (FPE_INTDIV)\r\n"},
#endif
      {&Abort, SIGABRT, "Exception code: 00000006 SIGABRT (SI_TKILL)\r\n"},
  };
  for (const Case& c : cases) {
    ::unlink(log_.c_str());
    const Outcome out = CrashChild(c.fault, log_, err_);
    SCOPED_TRACE(c.codeLine);
    EXPECT_EQ(out.signal, c.signal);
    EXPECT_NE(out.report.find(c.codeLine), std::string::npos) << out.report;
    EXPECT_EQ(out.stderrText,
              "Windows Ravika on kaatunut: Ohjelman suorituksessa tapahtui virhe.\r\n"
              "Ohjelma on suljettava.\n");
  }
}

TEST_F(CrashReportTest, TheReportHasItsLinesInOrder) {
  const Outcome out = CrashChild(&WriteThroughBadPointer, log_, err_);
  ASSERT_EQ(out.signal, SIGSEGV);
  const std::string exe = FolderOf(ProgramFolder()) + "test_log";
  const std::string hex = "[0-9A-F]{16}";
  // In order: a separator, a date-and-time line, the exception and fault-address lines, an errno
  // line, then the registers. On x86_64 those are RAX plus exactly 13 more general registers, then
  // the segment and flag lines. A call stack of at least three lines ends the report.
  const std::regex layout(
      "//=====================================================\r\n"
      "Ravika kaatunut \\d{1,2}\\.\\d{1,2}\\.\\d{4} \\d\\d:\\d\\d\r\n"
      "Exception code: 0000000B SIGSEGV \\(SEGV_MAPERR, address 0000000000000010\\)\r\n"
      "Fault address:  " + hex + " 0[1-9]:" + hex + " .*test_log\r\n"
      "--> errno = -?\\d+\r\n"
      "\r\nRegisters:\r\n"
#if defined(__x86_64__)
      "RAX:" + hex + "\r\n(R[A-Z0-9]+:" + hex + "\r\n){13}"
      "CS:RIP:[0-9A-F]{4}:" + hex + "\r\n"
      "SS:RSP:[0-9A-F]{4}:" + hex + "  RBP:" + hex + "\r\n"
      "FS:[0-9A-F]{4}  GS:[0-9A-F]{4}\r\n"
      "Flags:[0-9A-F]{8}\r\n"
#else
      "(.*\r\n)*"
#endif
      "\r\nCall stack:\r\n"
      "Address {11}Frame {13}Logical addr {10}Module\r\n"
      "(" + hex + "  " + hex + "  [0-9A-F]{4}:" + hex + " .*\r\n){3,}"
      "\r\n");
  EXPECT_TRUE(std::regex_match(out.report, layout)) << out.report;
  // The faulting function and the two callers below it are in the test program.
  size_t frames = 0;
  // ++pos steps past each match, so every occurrence is counted exactly once.
  for (size_t pos = 0; (pos = out.report.find("test_log\r\n", pos)) != std::string::npos; ++pos)
    ++frames;
  EXPECT_GE(frames, 4u);  // the fault address line and at least three stack lines
}

TEST_F(CrashReportTest, TheReportIsAppendedToTheLog) {
  // Writes "earlier\r\n" as UTF-16LE, 9 units in 18 bytes. The report must follow it directly,
  // which shows the log is appended to, not rewritten.
  ASSERT_TRUE(WriteFileAtomically(log_, std::string("e\0a\0r\0l\0i\0e\0r\0\r\0\n\0", 18)));
  const Outcome out = CrashChild(&WriteThroughBadPointer, log_, err_);
  EXPECT_EQ(out.report.rfind("earlier\r\n//=====", 0), 0u) << out.report;
}

// The log's folder does not exist, so nothing can be written. The process must still die by
// SIGSEGV and the user must still get the stderr message.
TEST_F(CrashReportTest, WithoutALogTheUserIsStillToldAndTheProcessEnds) {
  const Outcome out = CrashChild(&WriteThroughBadPointer, temp_.root() + "/missing/ravika.log",
                                 err_);
  EXPECT_EQ(out.signal, SIGSEGV);
  EXPECT_EQ(out.report, "");
  EXPECT_NE(out.stderrText.find("Ohjelma on suljettava."), std::string::npos);
}

// The notifier is run as an argument list. While it starts, nothing is written to stderr, but a
// program that cannot be started sends the message to stderr instead.
TEST_F(CrashReportTest, TheNotifierProgramTellsTheUser) {
  const std::string marker = temp_.root() + "/told";
  const Outcome out =
      CrashChild(&WriteThroughBadPointer, log_, err_, {"/usr/bin/touch", marker});
  EXPECT_EQ(out.signal, SIGSEGV);
  EXPECT_TRUE(FileExists(marker));
  EXPECT_EQ(out.stderrText, "");

  // A notifier that cannot be started falls back to standard error.
  const Outcome fallback =
      CrashChild(&WriteThroughBadPointer, log_, err_, {temp_.root() + "/no-such-program"});
  EXPECT_EQ(fallback.signal, SIGSEGV);
  EXPECT_NE(fallback.stderrText.find("Windows Ravika on kaatunut"), std::string::npos);
}

}  // namespace
}  // namespace rv
