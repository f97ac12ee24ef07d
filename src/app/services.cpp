// The services of other modules that the shell calls through interfaces (accessibility helper,
// network). Each module adds its maker here with one line in RegisterServices.
#include "app/services.h"

namespace rv {

void RegisterServices(AppServices& services) { (void)services; }

}  // namespace rv
