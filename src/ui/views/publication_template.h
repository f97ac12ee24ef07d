// The document template of publications: a CPublicationDoc shown by a CPublicationView in a
// tree child frame, for ".rvf" and ".val" files (resource 137: menu and keys of the window).
// Making it also registers the shared find dialog for the article windows.
#pragma once

#include <memory>

#include "ui/framework/doc_view.h"

namespace rv {

std::unique_ptr<CDocTemplate> MakePublicationTemplate();

}  // namespace rv
