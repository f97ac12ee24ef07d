// The settings the tools read: this user's, found as the program finds them at start.
#pragma once

#include <string>

namespace rv::cli {

// Makes this user's settings file the current settings; false with `error` when it cannot be
// found or made.
bool UseUserSettings(std::string& error);

}  // namespace rv::cli
