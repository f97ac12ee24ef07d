/*
 * Holds the process-wide settings handler in one atomic pointer, null until SetSettings installs
 * one.
 */
#include "core/settings/setting_handler.h"

#include <atomic>

namespace rv {
namespace {
std::atomic<ISettingHandler*> g_settings{nullptr};
}  // namespace

ISettingHandler* Settings() { return g_settings.load(); }

ISettingHandler* SetSettings(ISettingHandler* handler) { return g_settings.exchange(handler); }

}  // namespace rv
