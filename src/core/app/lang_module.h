// Texts of the loaded language module, addressed by number. Empty when the module is not
// loaded or has no such string.
#pragma once

#include <string>

namespace rv {

std::string LangString(int id);

}  // namespace rv
