/*
 * A process-wide flag without locking, set and read through the two functions below.
 */
#include "ui/framework/desktop_reader.h"

namespace rv {
namespace {
bool g_desktopSpeaks = false;
}  // namespace

bool DesktopReaderSpeaks() { return g_desktopSpeaks; }

void SetDesktopReaderSpeaks(bool speaks) { g_desktopSpeaks = speaks; }

}  // namespace rv
