// The article window's document template (menu and keys 152, article child frames). Making it
// also lets the program run its favourites through bookmark execution.
#pragma once

#include <memory>

#include "ui/framework/view_environment.h"

namespace rv {

std::unique_ptr<CArticleTemplate> MakeArticleTemplate(IViewEnvironment& env);

}  // namespace rv
