// The hand-off of a second start to the first instance of the same user: the second start
// sends its command line as UTF-16 (with its terminating zero) under identifier 46438; the
// first answers whether it took the line or a modal dialog keeps it from opening anything.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rv {

constexpr uint32_t kHandoffId = 46438;
constexpr int kHandoffTimeoutMs = 10000;
// The main window's own class name; the local server's name is built from it.
inline constexpr const char* kOwnClassName = "RavikaClassJepEriKuinEdellisessäUnicode";

enum class HandoffReply : char { Accepted = 'K', ModalOpen = 'B' };

// The graphical session this process shows its windows in, as a file-name-safe text: the X
// display without its screen number, else the Wayland display, else the login session id;
// empty when none is known.
std::string GraphicalSessionName();

// Per-user and per-session name: class name + "-" + numeric user id, + "-" + the graphical
// session when known (a window search covers one desktop), + "-" + $RAVIKA_INSTANCE when that
// is set (separate instances for tests and side-by-side installations).
std::string HandoffServerName();

// Identifier (4 bytes LE), data size (4 bytes LE) = (length + 1) * 2, UTF-16LE text + zero.
std::string EncodeHandoff(std::u16string_view commandLine);

enum class HandoffDecode { NeedMore, Ok, Bad };
// Decodes one message from the start of `bytes`. A wrong identifier, an odd or oversized size,
// or data without its terminating zero is Bad.
HandoffDecode DecodeHandoff(std::string_view bytes, std::u16string& commandLine);

}  // namespace rv
