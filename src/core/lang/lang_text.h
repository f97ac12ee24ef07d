// Language-module texts with values put in, for what the reading view speaks and shows.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace rv {

// LangString(id) with its conversions ("%d", "%s", ... or "%1".."%9") filled from `inserts`
// in order; the module's text is never used as a printf format. An id missing from the
// module gives an empty text and the log line " ResFailed: String id = %d ".
std::string LangText(int id, std::initializer_list<std::string_view> inserts = {});

}  // namespace rv
