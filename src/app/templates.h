// Gathers the document templates of the views built into the program.
#pragma once

#include "ui/app/ravika_app.h"

namespace rv {

void RegisterTemplates(TemplateFactories& factories);

}  // namespace rv
