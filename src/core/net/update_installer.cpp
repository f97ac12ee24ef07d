/*
 * Prepares and starts a downloaded installer. MakeInstallerTempFile reserves a unique file under
 * TMPDIR or /tmp, and VerifyInstallerDigest compares the file's SHA-256 with the expected hex
 * digest. StartVerifiedInstaller requires that check, then makes the file executable and launches
 * it detached with the program path as its argument. A file that fails the check or cannot be
 * started is deleted, while a started one is recorded in the settings and the installer recorded
 * before it is deleted.
 */
#include "core/net/update_installer.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/net/rijndael.h"
#include "core/base/text_case.h"

namespace rv {

namespace {

std::string TempFolder() {
  const char* tmp = ::getenv("TMPDIR");
  return WithTrailingSlash(tmp && *tmp ? tmp : "/tmp");
}

}  // namespace

// mkstemp replaces the trailing XXXXXX in place and creates the file, so the name is reserved; the
// descriptor is closed and the caller writes the file by path.
bool MakeInstallerTempFile(std::string& path, std::string& error) {
  std::string pattern = TempFolder() + "PRVXXXXXX";
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    error = Format("Väliaikaistiedoston luonti ei onnistu: %s", ::strerror(errno));
    return false;
  }
  ::close(fd);
  path = pattern;
  return true;
}

// A missing digest refuses the installer instead of skipping the check, and the hex digits are
// compared without regard to case.
bool VerifyInstallerDigest(const std::string& path, std::string_view expectedHex, std::string& message) {
  if (expectedHex.empty()) {
    message = "Päivitystiedoissa ei ole asennusohjelman tarkistussummaa, joten asennusohjelmaa ei "
              "käynnistetä.";
    return false;
  }
  std::string actual;
  if (!Sha256HexOfFile(path, actual)) {
    message = Format("Asennusohjelman %s lukeminen epäonnistui, joten sitä ei käynnistetä.", path.c_str());
    return false;
  }
  if (!EqualsNoCaseUtf8(actual, expectedHex)) {
    message = "Ladatun asennusohjelman tarkistussumma ei täsmää päivitystietoihin. Tiedosto on "
              "vioittunut tai väärennetty, joten sitä ei käynnistetä.";
    return false;
  }
  return true;
}

std::string AutoUpdateArgument(const std::string& programPath) { return "[autoupdate]" + programPath; }

// Double fork: the middle child starts a new session, forks the runner and exits at once, so the
// parent reaps only the middle child and the runner is not its child. The runner reports an execv
// failure as an errno over a close-on-exec pipe; a successful exec closes its end, so the parent
// reads end of file and returns true.
bool StartDetached(const std::string& program, const std::vector<std::string>& args, std::string& error) {
  // Everything the child needs is made before fork: after it only async-signal-safe calls.
  std::vector<char*> argv;
  std::string arg0 = program;
  // The copies keep the argument strings alive and writable for argv, since execv takes char*.
  std::vector<std::string> copies(args);
  argv.push_back(arg0.data());
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) {
    error = ::strerror(errno);
    return false;
  }
  const pid_t middle = ::fork();
  if (middle < 0) {
    error = ::strerror(errno);
    ::close(report[0]);
    ::close(report[1]);
    return false;
  }
  if (middle == 0) {
    ::close(report[0]);
    ::setsid();
    const pid_t runner = ::fork();
    if (runner == 0) {
      ::execv(program.c_str(), argv.data());
      const int err = errno;
      (void)!::write(report[1], &err, sizeof err);
      ::_exit(127);
    }
    if (runner < 0) {
      const int err = errno;
      (void)!::write(report[1], &err, sizeof err);
    }
    ::_exit(0);
  }
  ::close(report[1]);
  int status = 0;
  while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  int childError = 0;
  ssize_t got;
  // The read returns once every write end is closed: the middle child has exited, and the runner
  // has either exec'd or written its errno.
  while ((got = ::read(report[0], &childError, sizeof childError)) < 0 && errno == EINTR) {
  }
  ::close(report[0]);
  // Only a complete int counts as a reported error; anything shorter, including end of file, means
  // the exec succeeded.
  if (got == static_cast<ssize_t>(sizeof childError)) {
    error = ::strerror(childError);
    return false;
  }
  return true;
}

bool StartVerifiedInstaller(const CRavikaReg& reg, const std::string& installer, std::string_view expectedSha256,
                            const std::string& programPath, std::string& message) {
  if (!VerifyInstallerDigest(installer, expectedSha256, message)) {
    ::unlink(installer.c_str());
    return false;
  }
  std::string error;
  if (::chmod(installer.c_str(), 0700) != 0) {
    error = ::strerror(errno);
  } else if (StartDetached(installer, {AutoUpdateArgument(programPath)}, error)) {
    // The previous installer is deleted only after the new one has started, and never when it is
    // the same path.
    const std::string previous = reg.GetDeleteUpdateExe();
    if (!previous.empty() && previous != installer) ::unlink(previous.c_str());
    reg.SetDeleteUpdateExe(installer);
    return true;
  }
  message = Format("Asentajan %s käynnistäminen epäonnistui: %s", installer.c_str(), error.c_str());
  ::unlink(installer.c_str());
  return false;
}

}  // namespace rv
