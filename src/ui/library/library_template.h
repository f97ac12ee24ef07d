// The document template of the library window: a CRavikaDoc shown by a CRavikaView in a tree
// child frame (resource 132: the window's keys). It never claims a file; the library opens
// without one.
#pragma once

#include <memory>

#include "ui/framework/view_environment.h"

namespace rv {

std::unique_ptr<CDocTemplate> MakeLibraryTemplate(IViewEnvironment& env);

}  // namespace rv
