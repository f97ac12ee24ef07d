// The services of other modules that the shell calls through interfaces (the prompts, the
// accessibility helper, network, the shared find dialog). Each module adds its maker here with
// one line in RegisterServices.
#include "app/services.h"

#include "ui/access/desktop_reader_watch.h"
#include "ui/access/rvmsaa_library.h"
#include "ui/framework/prompts.h"
#include "ui/net/network_services.h"
#include "ui/views/find_dlg.h"

namespace rv {

void RegisterServices(AppServices& services) {
  IPrompts& prompts = QtPrompts();
  services.prompts = &prompts;
  static CProgramFindDialog find(prompts);
  services.findDialog = &find;
  services.makeAccessibilityHelper = [] { return std::make_unique<CRVMSAALibrary>(); };
  static CDesktopReaderWatch desktopReader;
  desktopReader.Start();
  static CNetworkServices network(prompts);
  services.network = &network;
}

}  // namespace rv
