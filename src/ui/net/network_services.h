// The network client as the shell sees it: the fetch screen (command 3003 and the fetch-only
// start mode), the update check at start-up and from the help menu, and bulletins.
#pragma once

#include <QString>
#include <optional>
#include <string>

#include "core/net/update_record.h"
#include "ui/framework/app_services.h"

namespace rv {

class IPrompts;

class CNetworkServices : public INetworkServices {
 public:
  // Boxes and dialogs are shown through `prompts`. `programPath` is what the installer is told
  // to start again; empty: this program.
  explicit CNetworkServices(IPrompts& prompts, std::string programPath = {});

  bool IsOnline() override;
  void RunQuickFetch(const std::function<void(bool active)>& activation) override;
  bool StartupUpdateCheck() override;
  bool UpdateOnRequest() override;
  void StartupBulletinCheck() override;
  bool CanShowBulletin() override;
  void ShowBulletin() override;
  int FetchPublications(QWidget* parent) override;
  void BulletinCheckAfterFetch() override;
  void SetAccessHelper(IAccessibilityHelper* helper) override { helper_ = helper; }

  // The record the last check received, if any.
  const std::optional<UpdateRecord>& Record() const { return record_; }

 private:
  // True when the program goes on.
  bool OfferUpdate(const UpdateRecord& record, bool manual);
  bool DownloadAndStartInstaller(const UpdateRecord& record);
  bool FetchRecord(int timeoutMs, std::string& error);
  void RunBulletinCheck(bool forced);

  IPrompts& prompts_;
  std::string programPath_;
  std::optional<UpdateRecord> record_;
  IAccessibilityHelper* helper_ = nullptr;
};

// How long the start-up waits for the update record.
inline constexpr int kStartupUpdateTimeoutMs = 3000;

}  // namespace rv
