// The document template of publications: a CPublicationDoc shown by a CPublicationView in a
// tree child frame, for ".rvf" and ".val" files (resource 137: menu and keys of the window).
#pragma once

#include <memory>

#include "ui/framework/view_environment.h"

namespace rv {

std::unique_ptr<CDocTemplate> MakePublicationTemplate(IViewEnvironment& env);

}  // namespace rv
