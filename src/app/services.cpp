// The services of other modules that the shell calls through interfaces (accessibility helper,
// network, the shared find dialog). Each module adds its maker here with one line in
// RegisterServices.
#include "app/services.h"

#include "ui/access/rvmsaa_library.h"
#include "ui/net/network_services.h"
#include "ui/views/find_dlg.h"

namespace rv {

void RegisterServices(AppServices& services) {
  services.findDialog = &ProgramFindDialog();
  services.makeAccessibilityHelper = [] { return std::make_unique<CRVMSAALibrary>(); };
  static CNetworkServices network;
  services.network = &network;
}

}  // namespace rv
