/*
 * Installs a handler for five fatal signals; it appends a report to the log, tells the user and
 * then ends the process with the same signal. The setters run in normal code and fill fixed global
 * buffers and atomics: the log path, the UTC offset, the notifier's arguments and the hook. The
 * handler only reads these. Report text is built in a Line buffer and written with plain write
 * calls, and memory is probed with process_vm_readv before it is read. Each code address is shown
 * as a module, a loadable segment and an offset, found from dladdr and the module's ELF program
 * headers, and the call stack is followed through saved frame pointers.
 */
#include "core/log/crash_report.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "core/log/log.h"
#include "core/base/paths.h"

// Passed to execve, so the notifier starts with the program's own environment.
extern char** environ;

namespace rv {
namespace {

// g_previous saves each signal's earlier action at the same index as in this array.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathMax = 4096;
constexpr int kMaxFrames = 64;
// g_notifierArgv has one slot more, for execve's terminating null.
constexpr size_t kMaxNotifierArgs = 15;

// Two path buffers: a new path is written into the idle one and then published, so the handler
// never reads a half-written path.
char g_paths[2][kPathMax];
// Stays -1 until the first StorePath; while it is negative the handler writes no report.
std::atomic<int> g_pathIndex{-1};
long g_utcOffset = 0;  // seconds east of UTC, taken when installing (localtime is not safe here)

// The notifier's arguments, stored back to back, each with its own NUL; g_notifierArgv points into
// this buffer.
char g_notifierText[8192];
char* g_notifierArgv[kMaxNotifierArgs + 1];
std::atomic<bool> g_haveNotifier{false};
std::atomic<void (*)()> g_hook{nullptr};

bool g_installed = false;
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];
// Allocated by the first install and reused by later ones.
void* g_altStack = nullptr;

// ---- Formatting into a fixed buffer, written as UTF-16LE one line at a time.

class Line {
 public:
  // Stops copying silently when the buffer is full, so the rest of the line is dropped.
  Line& Str(const char* s) {
    while (*s && n_ < sizeof buf_) buf_[n_++] = *s++;
    return *this;
  }
  // Hex(0xAB, 4) collects "BA" starting from the low digit, pads two zeros and prints "00AB"; a
  // value wider than `width` is never cut.
  Line& Hex(uint64_t v, int width) {
    char digits[16];
    int count = 0;
    do {
      digits[count++] = "0123456789ABCDEF"[v & 0xF];
      v >>= 4;
    } while (v && count < 16);
    for (int i = count; i < width; ++i) Char('0');
    while (count) Char(digits[--count]);
    return *this;
  }
  // The negation goes through unsigned, so the most negative value works too. Dec(-5, 3) writes
  // "-005", with the sign before the padding.
  Line& Dec(long long v, int width = 0) {
    char digits[24];
    int count = 0;
    const bool negative = v < 0;
    unsigned long long u = negative ? 0ULL - static_cast<unsigned long long>(v) : v;
    do {
      digits[count++] = static_cast<char>('0' + u % 10);
      u /= 10;
    } while (u);
    if (negative) Char('-');
    for (int i = count; i < width; ++i) Char('0');
    while (count) Char(digits[--count]);
    return *this;
  }
  Line& Char(char c) {
    if (n_ < sizeof buf_) buf_[n_++] = c;
    return *this;
  }
  // Converts the UTF-8 text to UTF-16LE and writes it with one write call.
  void WriteTo(int fd) {
    // One input byte gives at most two output bytes (a four-byte sequence becomes a four-byte
    // surrogate pair), so twice the buffer is enough.
    unsigned char out[sizeof buf_ * 2 + 8];
    size_t o = 0;
    auto put = [&](uint32_t unit) {
      out[o++] = static_cast<unsigned char>(unit & 0xFF);
      out[o++] = static_cast<unsigned char>(unit >> 8);
    };
    // Stops while four bytes are still free, which is the most one character can add.
    for (size_t i = 0; i < n_ && o + 4 <= sizeof out;) {
      const unsigned char c = static_cast<unsigned char>(buf_[i]);
      uint32_t cp = 0xFFFD;
      size_t len = 1;
      // A stray continuation byte, or a byte above 0xF7, matches no branch and becomes U+FFFD on
      // its own.
      if (c < 0x80) {
        cp = c;
      } else if ((c & 0xE0) == 0xC0) {
        len = 2;
      } else if ((c & 0xF0) == 0xE0) {
        len = 3;
      } else if ((c & 0xF8) == 0xF0) {
        len = 4;
      }
      if (len > 1) {
        // A sequence cut off at the end of the text takes the remaining bytes and becomes one
        // U+FFFD.
        if (i + len > n_) {
          len = n_ - i;
        } else {
          // Keeps the payload bits of the lead byte. For "é" (C3 A9) the mask is 0x1F, giving
          // 0x03, and the continuation byte makes (0x03 << 6) | 0x29 = 0xE9.
          cp = c & (0x7F >> len);
          for (size_t k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(buf_[i + k]);
            // A missing continuation ends the character at byte k as U+FFFD, so the byte that
            // broke the sequence is read again as the start of the next character.
            if ((cc & 0xC0) != 0x80) {
              cp = 0xFFFD;
              len = k;
              break;
            }
            cp = (cp << 6) | (cc & 0x3F);
          }
        }
      }
      // U+1F600 is 0xF600 after the subtraction, which gives 0xD83D and then 0xDE00.
      if (cp >= 0x10000 && cp <= 0x10FFFF) {
        cp -= 0x10000;
        put(0xD800 | (cp >> 10));
        put(0xDC00 | (cp & 0x3FF));
      } else {
        put(cp > 0xFFFF ? 0xFFFD : cp);
      }
      i += len;
    }
    const unsigned char* p = out;
    // Retries on EINTR and carries on after a partial write; any other failure drops the rest of
    // the line.
    while (o > 0) {
      const ssize_t w = ::write(fd, p, o);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) break;
      p += w;
      o -= static_cast<size_t>(w);
    }
    // Emptied even when the write failed, so the reused buffer starts the next line clean.
    n_ = 0;
  }

 private:
  char buf_[kPathMax + 256];
  size_t n_ = 0;
};

// ---- What a signal and its code are called.

const char* SignalName(int sig) {
  // Any other signal gets empty text, so the report line keeps its shape.
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "";
  }
}

const char* CodeName(int sig, int code) {
  // The generic codes come first because they can arrive with any signal, for example SI_USER from
  // kill.
  switch (code) {
    case SI_USER: return "SI_USER";
    case SI_KERNEL: return "SI_KERNEL";
    case SI_QUEUE: return "SI_QUEUE";
    case SI_TKILL: return "SI_TKILL";
    default: break;
  }
  if (sig == SIGSEGV) {
    if (code == SEGV_MAPERR) return "SEGV_MAPERR";
    if (code == SEGV_ACCERR) return "SEGV_ACCERR";
  } else if (sig == SIGBUS) {
    if (code == BUS_ADRALN) return "BUS_ADRALN";
    if (code == BUS_ADRERR) return "BUS_ADRERR";
    if (code == BUS_OBJERR) return "BUS_OBJERR";
  } else if (sig == SIGFPE) {
    switch (code) {
      case FPE_INTDIV: return "FPE_INTDIV";
      case FPE_INTOVF: return "FPE_INTOVF";
      case FPE_FLTDIV: return "FPE_FLTDIV";
      case FPE_FLTOVF: return "FPE_FLTOVF";
      case FPE_FLTUND: return "FPE_FLTUND";
      case FPE_FLTRES: return "FPE_FLTRES";
      case FPE_FLTINV: return "FPE_FLTINV";
      case FPE_FLTSUB: return "FPE_FLTSUB";
      default: break;
    }
  } else if (sig == SIGILL) {
    switch (code) {
      case ILL_ILLOPC: return "ILL_ILLOPC";
      case ILL_ILLOPN: return "ILL_ILLOPN";
      case ILL_ILLADR: return "ILL_ILLADR";
      case ILL_ILLTRP: return "ILL_ILLTRP";
      case ILL_PRVOPC: return "ILL_PRVOPC";
      case ILL_PRVREG: return "ILL_PRVREG";
      case ILL_COPROC: return "ILL_COPROC";
      case ILL_BADSTK: return "ILL_BADSTK";
      default: break;
    }
  }
  return "";
}

// ---- Memory checks and logical addresses.

// True when `size` bytes at `addr` can be read; the kernel checks, so a bad address cannot fault.
bool Readable(uintptr_t addr, size_t size) {
  // Checks ranges of up to 64 bytes only; a larger size gives false.
  char copy[64];
  if (size > sizeof copy) return false;
  iovec local{copy, size};
  iovec remote{reinterpret_cast<void*>(addr), size};
  // Copies from this same process into `copy`; over an unmapped range the call fails instead of
  // faulting.
  return ::process_vm_readv(::getpid(), &local, 1, &remote, 1, 0) == static_cast<ssize_t>(size);
}

struct Logical {
  unsigned segment = 0;  // 1-based loadable segment of the module, 0 when none holds it
  uintptr_t offset = 0;
  const char* module = "?";
};

// The module holding `addr`, and which of its loaded segments and where in it.
Logical LogicalAddress(uintptr_t addr) {
  Logical out;
  Dl_info info;
  // With no base address there is no header to read, so the result keeps segment 0 and module "?".
  if (!::dladdr(reinterpret_cast<void*>(addr), &info) || !info.dli_fbase) return out;
  if (info.dli_fname && *info.dli_fname) out.module = info.dli_fname;
  const uintptr_t base = reinterpret_cast<uintptr_t>(info.dli_fbase);
  if (!Readable(base, sizeof(ElfW(Ehdr)))) return out;
  const auto* eh = reinterpret_cast<const ElfW(Ehdr)*>(base);
  // Only an image that starts with the ELF magic is walked; anything else keeps just the module
  // name.
  if (std::memcmp(eh->e_ident, ELFMAG, SELFMAG) != 0) return out;
  const auto* ph = reinterpret_cast<const ElfW(Phdr)*>(base + eh->e_phoff);
  uintptr_t bias = 0;
  bool first = true;
  unsigned index = 0;
  for (unsigned i = 0; i < eh->e_phnum; ++i) {
    if (!Readable(reinterpret_cast<uintptr_t>(&ph[i]), sizeof ph[i])) break;
    if (ph[i].p_type != PT_LOAD) continue;
    ++index;
    if (first) {
      const uintptr_t align = ph[i].p_align > 1 ? ph[i].p_align : 1;
      // The bias is the load base minus the first loadable segment's address rounded down to its
      // alignment. A library whose first PT_LOAD starts at 0 gets bias = base.
      bias = base - (ph[i].p_vaddr & ~(align - 1));
      first = false;
    }
    const uintptr_t start = bias + ph[i].p_vaddr;
    const uintptr_t size = ph[i].p_memsz > ph[i].p_filesz ? ph[i].p_memsz : ph[i].p_filesz;
    // Say the first PT_LOAD is at 0 with 0x800 bytes and the second is at 0x1000 with 0x5000
    // bytes. Then base + 0x1234 falls in the second, giving segment 2, offset 0x234.
    if (addr >= start && addr < start + size) {
      out.segment = index;
      out.offset = addr - start;
      return out;
    }
  }
  return out;
}

// ---- The report.

void LocalTime(int& day, int& month, int& year, int& hour, int& minute) {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  // Uses the offset taken at the last install instead of asking for the current zone.
  const long long t = static_cast<long long>(ts.tv_sec) + g_utcOffset;
  long long days = t / 86400;
  long long secs = t % 86400;
  // Division truncates toward zero, so a time before 1970 leaves a negative remainder. One second
  // before gives secs 86399 on day -1.
  if (secs < 0) {
    secs += 86400;
    --days;
  }
  hour = static_cast<int>(secs / 3600);
  minute = static_cast<int>(secs % 3600 / 60);
  // Civil date from days since 1970-01-01.
  days += 719468;
  // For the first day of 1970 (days 0, shifted to 719468): era 4, doe 135080, yoe 369, doy 306, mp
  // 10. This gives day 1, month 1 and year 369 + 1600 + 1 = 1970.
  const long long era = (days >= 0 ? days : days - 146096) / 146097;
  const long long doe = days - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // The count of months starts at March, so January and February belong to the following year.
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

void FrameLine(Line& l, int fd, uintptr_t pc, uintptr_t frame) {
  const Logical la = LogicalAddress(pc);
  l.Hex(pc, 16).Str("  ").Hex(frame, 16).Str("  ").Hex(la.segment, 4).Char(':');
  l.Hex(la.offset, 16).Char(' ').Str(la.module).Str("\r\n");
  l.WriteTo(fd);
}

void WriteReport(int fd, int sig, const siginfo_t* info, const ucontext_t* uc, int savedErrno) {
  Line l;
  // Each line is written as soon as it is built, so if the report itself fails, the lines before
  // that point remain.
  l.Str("//=====================================================\r\n").WriteTo(fd);
  int day, month, year, hour, minute;
  LocalTime(day, month, year, hour, minute);
  l.Str("Ravika kaatunut ").Dec(day).Char('.').Dec(month).Char('.').Dec(year).Char(' ');
  l.Dec(hour, 2).Char(':').Dec(minute, 2).Str("\r\n").WriteTo(fd);

  l.Str("Exception code: ").Hex(static_cast<unsigned>(sig), 8).Char(' ').Str(SignalName(sig));
  // Without siginfo the code reads as 0 and is named from that value.
  l.Str(" (").Str(CodeName(sig, info ? info->si_code : 0));
  if (info && (sig == SIGSEGV || sig == SIGBUS))
    l.Str(", address ").Hex(reinterpret_cast<uintptr_t>(info->si_addr), 16);
  l.Str(")\r\n").WriteTo(fd);

  // On other architectures pc and fp stay 0, no registers are printed and the stack has a single
  // line.
  uintptr_t pc = 0, fp = 0;
#if defined(__x86_64__)
  const greg_t* r = uc ? uc->uc_mcontext.gregs : nullptr;
  if (r) {
    pc = static_cast<uintptr_t>(r[REG_RIP]);
    fp = static_cast<uintptr_t>(r[REG_RBP]);
  }
#elif defined(__aarch64__)
  if (uc) {
    pc = uc->uc_mcontext.pc;
    fp = uc->uc_mcontext.regs[29];
  }
#endif
  // pc is the instruction that faulted, which differs from the data address si_addr shown above.
  const Logical la = LogicalAddress(pc);
  l.Str("Fault address:  ").Hex(pc, 16).Char(' ').Hex(la.segment, 2).Char(':');
  l.Hex(la.offset, 16).Char(' ').Str(la.module).Str("\r\n").WriteTo(fd);
  // errno as it was on entry to the handler, before open or write could change it.
  l.Str("--> errno = ").Dec(savedErrno).Str("\r\n").WriteTo(fd);

  l.Str("\r\nRegisters:\r\n").WriteTo(fd);
#if defined(__x86_64__)
  if (r) {
    const std::pair<const char*, int> general[] = {
        {"RAX", REG_RAX}, {"RBX", REG_RBX}, {"RCX", REG_RCX}, {"RDX", REG_RDX},
        {"RSI", REG_RSI}, {"RDI", REG_RDI}, {"R8", REG_R8},   {"R9", REG_R9},
        {"R10", REG_R10}, {"R11", REG_R11}, {"R12", REG_R12}, {"R13", REG_R13},
        {"R14", REG_R14}, {"R15", REG_R15}};
    for (const auto& [name, reg] : general)
      l.Str(name).Char(':').Hex(static_cast<uint64_t>(r[reg]), 16).Str("\r\n").WriteTo(fd);
    // CSGSFS holds cs, gs, fs and ss in its four 16-bit parts.
    const uint64_t seg = static_cast<uint64_t>(r[REG_CSGSFS]);
    l.Str("CS:RIP:").Hex(seg & 0xFFFF, 4).Char(':').Hex(pc, 16).Str("\r\n").WriteTo(fd);
    l.Str("SS:RSP:").Hex((seg >> 48) & 0xFFFF, 4).Char(':');
    l.Hex(static_cast<uint64_t>(r[REG_RSP]), 16).Str("  RBP:").Hex(fp, 16).Str("\r\n").WriteTo(fd);
    l.Str("FS:").Hex((seg >> 32) & 0xFFFF, 4).Str("  GS:").Hex((seg >> 16) & 0xFFFF, 4);
    l.Str("\r\n").WriteTo(fd);
    l.Str("Flags:").Hex(static_cast<uint64_t>(r[REG_EFL]), 8).Str("\r\n").WriteTo(fd);
  }
#elif defined(__aarch64__)
  if (uc) {
    // Registers X0 to X30; X29 is the frame pointer read above.
    for (int i = 0; i < 31; ++i)
      l.Char('X').Dec(i).Char(':').Hex(uc->uc_mcontext.regs[i], 16).Str("\r\n").WriteTo(fd);
    l.Str("SP:").Hex(uc->uc_mcontext.sp, 16).Str("\r\nPC:").Hex(pc, 16).Str("\r\n").WriteTo(fd);
    l.Str("PSTATE:").Hex(uc->uc_mcontext.pstate, 8).Str("\r\n").WriteTo(fd);
  }
#endif

  l.Str("\r\nCall stack:\r\n").WriteTo(fd);
  l.Str("Address           Frame             Logical addr          Module\r\n").WriteTo(fd);
  // The first stack line is the faulting pc, paired with the frame pointer taken from the
  // registers.
  FrameLine(l, fd, pc, fp);
  // Each frame keeps the caller's frame pointer and, just above it, the return address.
  for (int i = 0; i < kMaxFrames && fp && Readable(fp, 2 * sizeof(uintptr_t)); ++i) {
    const uintptr_t* frame = reinterpret_cast<const uintptr_t*>(fp);
    const uintptr_t next = frame[0];
    const uintptr_t ret = frame[1];
    // A zero return address ends the chain.
    if (!ret) break;
    FrameLine(l, fd, ret, next);
    // Callers' frames lie at higher addresses, so a misaligned pointer, or one not above the
    // current frame, stops the walk before it loops. kMaxFrames caps the walk at 64 more lines.
    if (next % sizeof(uintptr_t) != 0 || next <= fp) break;
    fp = next;
  }
  l.Str("\r\n").WriteTo(fd);
}

// The notifier counts as done only with exit status 0. A failed fork, a failed exec (127) or any
// other result falls back to standard error.
void TellUser() {
  if (g_haveNotifier.load()) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::execve(g_notifierArgv[0], g_notifierArgv, environ);
      ::_exit(127);
    }
    int status = 0;
    if (pid > 0) {
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    }
  }
  // Standard error gets the message as UTF-8 text, not in the log's UTF-16.
  const char* parts[] = {kCrashCaption, ": ", kCrashMessage, "\n"};
  for (const char* part : parts) (void)!::write(STDERR_FILENO, part, std::strlen(part));
}

void Handler(int sig, siginfo_t* info, void* context) {
  // Saved first, because open, write and fsync below may change errno.
  const int savedErrno = errno;
  static std::atomic<bool> entered{false};
  // Only the first signal to arrive, from any thread, writes a report. A fault inside the handler,
  // or a later signal, goes straight to the default action.
  if (!entered.exchange(true)) {
    const int index = g_pathIndex.load();
    // No report is written when no path was stored or the published path is empty.
    if (index >= 0 && g_paths[index][0]) {
      // O_APPEND adds the report after the log's existing lines, and O_CREAT makes the log if it
      // is missing.
      const int fd = ::open(g_paths[index], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd >= 0) {
        WriteReport(fd, sig, info, static_cast<const ucontext_t*>(context), savedErrno);
        ::fsync(fd);
        ::close(fd);
      }
    }
    // The hook runs even when the report could not be written.
    if (void (*hook)() = g_hook.load()) hook();
    TellUser();
  }
  // The handler was installed for one shot: with the default action back, raising the signal
  // again (it is delivered when the handler returns) ends the process the way the fault would.
  signal(sig, SIG_DFL);
  ::raise(sig);
}

void StorePath(const std::string& path) {
  // Writes into the buffer that is not published: from -1 or 1 it takes 0, from 0 it takes 1. The
  // index is stored only after the copy is complete.
  const int next = g_pathIndex.load() == 0 ? 1 : 0;
  // Longer paths are cut to kPathMax - 1 bytes, leaving room for the NUL.
  const size_t n = path.size() < kPathMax - 1 ? path.size() : kPathMax - 1;
  std::memcpy(g_paths[next], path.data(), n);
  g_paths[next][n] = '\0';
  g_pathIndex.store(next);
}

}  // namespace

bool InstallCrashHandler(const std::string& logPath) {
  std::string path = logPath.empty() ? LogFilePath() : logPath;
  // Before the settings are established the log is where establishing will put it.
  if (path.empty()) path = XdgDataHome() + "/VSA/RavikaUni/ravika.log";
  StorePath(path);
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // Refreshed on every install, repeated ones included.
  g_utcOffset = tm.tm_gmtoff;
  // Only the first install sets up the stack and the actions; later calls stop after updating the
  // path and the offset.
  if (g_installed) return true;

  // Loads dladdr's helpers before any crash, so the handler needs no first-time set-up.
  Dl_info info;
  ::dladdr(reinterpret_cast<void*>(&InstallCrashHandler), &info);

  const size_t stackSize = 64 * 1024;
  if (!g_altStack) g_altStack = ::operator new(stackSize);
  stack_t ss{};
  ss.ss_sp = g_altStack;
  ss.ss_size = stackSize;
  ::sigaltstack(&ss, nullptr);

  struct sigaction sa{};
  sa.sa_sigaction = &Handler;
  // SA_SIGINFO passes siginfo and the ucontext to Handler, and SA_ONSTACK runs it on the alternate
  // stack. SA_RESETHAND puts back the default action on entry.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&sa.sa_mask);
  bool ok = true;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    ok = ::sigaction(kSignals[i], &sa, &g_previous[i]) == 0 && ok;
  // Set even after a partial failure, so Uninstall restores whatever was saved.
  g_installed = true;
  return ok;
}

void UninstallCrashHandler() {
  // Restores only the actions; the alternate stack stays in place.
  if (!g_installed) return;
  for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
    ::sigaction(kSignals[i], &g_previous[i], nullptr);
  g_installed = false;
}

// Unlike Install, this has no fallback for an empty path: an empty path stops reports.
void SetCrashLogPath(const std::string& logPath) { StorePath(logPath); }

void SetCrashNotifier(const std::vector<std::string>& argv) {
  // Cleared before the buffers are rewritten, and set again only after the null terminator is in
  // place.
  g_haveNotifier.store(false);
  size_t used = 0, count = 0;
  for (const std::string& arg : argv) {
    // Copying stops at 15 arguments, or when the next one and its NUL would not fit in the text.
    // The arguments copied so far still stand.
    if (count == kMaxNotifierArgs || used + arg.size() + 1 > sizeof g_notifierText) break;
    // {"a", "bc"} gives "a\0bc\0" with pointers at offsets 0 and 2, and used ends at 5.
    std::memcpy(g_notifierText + used, arg.c_str(), arg.size() + 1);
    g_notifierArgv[count++] = g_notifierText + used;
    used += arg.size() + 1;
  }
  g_notifierArgv[count] = nullptr;
  // An empty list leaves no notifier, so the message goes to standard error.
  g_haveNotifier.store(count > 0);
}

// Null clears the hook.
void SetCrashHook(void (*hook)()) { g_hook.store(hook); }

}  // namespace rv
