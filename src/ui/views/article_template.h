// The article window's document template (menu and keys 152, article child frames), and its
// registration with the program together with bookmark execution.
#pragma once

#include <memory>

#include "ui/app/ravika_app.h"

namespace rv {

std::unique_ptr<CDocTemplate> MakeArticleTemplate();
// Fills the article entry of `factories`; making the template also installs bookmark execution
// and the speech of the reading windows.
void RegisterArticleWindow(TemplateFactories& factories);

}  // namespace rv
