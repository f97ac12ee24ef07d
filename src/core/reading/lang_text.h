// Language-module texts with values put in. The texts come from outside the program, so they
// are never used as printf formats: each "%d", "%u", "%ld", "%s" or "%1".."%9" is replaced by
// the next (or the numbered) insert, and "%%" stays one '%'.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace rv {

std::string FillInserts(std::string_view text, std::initializer_list<std::string_view> inserts);

// LangString(id) with the inserts filled in; an id missing from the module gives an empty
// text and the log line " ResFailed: String id = %d ".
std::string LangText(int id, std::initializer_list<std::string_view> inserts = {});

}  // namespace rv
