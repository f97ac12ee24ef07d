// Gathers the services of the modules built into the program.
#pragma once

#include "ui/framework/app_services.h"

namespace rv {

void RegisterServices(AppServices& services);

}  // namespace rv
