// The parts of the program the shell calls but does not build: the prompts, the accessibility
// helper, the publication fetch of a quick-fetch run, the update check, the bulletins, the find
// dialog and the voice chooser's lists. Each is reached through an interface that its own module
// fills; a missing one is simply not there (without prompts the Qt dialogs are shown).
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "ui/framework/access_helper.h"
#include "ui/framework/voice_listers.h"

namespace rv {

class IFindDialog;
class IPrompts;

class INetworkServices {
 public:
  virtual ~INetworkServices() = default;
  // Whether the machine reports a connection to the Internet.
  virtual bool IsOnline() = 0;
  // The quick-fetch run: the publication fetch dialog; `activation` is the application's
  // activation routine. Returns when the dialog closes.
  virtual void RunQuickFetch(const std::function<void(bool active)>& activation) = 0;
  // Start-up update check; false when the program must not go on.
  virtual bool StartupUpdateCheck() = 0;
  // Update check on request (command 3051); true when the program is to be updated and closed.
  virtual bool UpdateOnRequest() = 0;
  virtual void StartupBulletinCheck() = 0;
  virtual bool CanShowBulletin() = 0;
  virtual void ShowBulletin() = 0;
  // The fetch screen of the library's fetch command (3003); the number of publications saved.
  virtual int FetchPublications(QWidget* parent) = 0;
  // The bulletin check that follows a fetch run.
  virtual void BulletinCheckAfterFetch() = 0;
  // The running accessibility helper (null when none), held back while a dialog of the
  // network module reads itself out.
  virtual void SetAccessHelper(IAccessibilityHelper* helper) { (void)helper; }
};

struct AppServices {
  // What the program's boxes and dialogs are shown through (not owned); null: the Qt dialogs.
  IPrompts* prompts = nullptr;
  std::function<std::unique_ptr<IAccessibilityHelper>()> makeAccessibilityHelper;
  INetworkServices* network = nullptr;
  // The find dialog the views share (not owned).
  IFindDialog* findDialog = nullptr;
  // The voice chooser's voice lists; empty: the engines' own.
  VoiceListers voiceListers;
};

}  // namespace rv
