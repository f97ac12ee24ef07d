// Language-module test helpers: the smallest module the loader accepts, beside the shared
// scratch folder.
#pragma once

#include <string>

#include "support/temp_folder.h"

namespace rv::test {

// The smallest module the loader accepts, with the marker and a display name.
inline std::string MinimalModule(const std::string& displayName,
                                 const std::string& marker = "RV1.01") {
  return "FileVersion \"1.2.3.4\"\n[strings]\n60001 \"" + marker + "\"\n60229 \"" + displayName +
         "\"\n";
}

}  // namespace rv::test
