// Fixed texts of the article window and bookmark execution; its language-module strings are
// named in lang_ids.h.
#pragma once

#include "core/lang/lang_ids.h"

namespace rv {

inline constexpr const char16_t* kPlaceRestoredText = u"Lukukohta palautettu.";
inline constexpr const char16_t* kArticleHeaderPrefix = u"Artikkeli, ";

}  // namespace rv
