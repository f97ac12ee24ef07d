// The text-document window's template (menu and keys 155, article-style child frames): ".txt"
// and ".rtf" files, opened with the opener's UTF-8 decision and open mode. Its documents'
// find-and-replace dialogs share one pair of texts for the life of the template.
#pragma once

#include <memory>

#include "ui/framework/view_environment.h"

namespace rv {

std::unique_ptr<CTextDocTemplate> MakeRtfTemplate(IViewEnvironment& env);

}  // namespace rv
