// What happens to a downloaded program installer: its SHA-256 must match the digest of the
// update record before it may run; it is made executable and started detached with the argument
// "[autoupdate]PROGRAM" (an argument list, no shell); [Update] DeleteUpdateExe remembers it so
// that the next start removes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/settings/ravika_reg.h"

namespace rv {

// A new empty file "PRVxxxxxx" in the temporary folder ($TMPDIR or /tmp); false with the reason.
bool MakeInstallerTempFile(std::string& path, std::string& error);

// True when the file's SHA-256 equals `expectedHex` (hexadecimal, either case). Otherwise false
// with a Finnish message: the digest is missing, the file cannot be read, or it differs.
bool VerifyInstallerDigest(const std::string& path, std::string_view expectedHex, std::string& message);

// Starts `program` with `args` in a session of its own and does not wait for it; the program
// stays running after this process ends. False with the system's reason when it cannot be run.
bool StartDetached(const std::string& program, const std::vector<std::string>& args, std::string& error);

// The installer's one argument: "[autoupdate]" and the running program's full path.
std::string AutoUpdateArgument(const std::string& programPath);

// Verifies, makes executable and starts the installer. On success the file named by
// DeleteUpdateExe before is deleted and the installer's path stored there. On failure the
// installer is deleted and `message` holds the Finnish text to show.
bool StartVerifiedInstaller(const CRavikaReg& reg, const std::string& installer, std::string_view expectedSha256,
                            const std::string& programPath, std::string& message);

}  // namespace rv
