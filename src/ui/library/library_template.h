// The document template of the library window: a CRavikaDoc shown by a CRavikaView in a tree
// child frame (resource 132: the window's keys). It never claims a file; the library opens
// without one.
#pragma once

#include <memory>

#include "ui/framework/doc_view.h"

namespace rv {

std::unique_ptr<CDocTemplate> MakeLibraryTemplate();

}  // namespace rv
