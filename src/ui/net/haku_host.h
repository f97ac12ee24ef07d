// The fetch screen's side of a run: the progress window and the questions, all through the
// prompts so that a test answers them.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/net/fetch_run.h"
#include "ui/net/haetaan_dlg.h"

namespace rv {

class IPrompts;

class CHakuHost : public IFetchRunHost {
 public:
  CHakuHost(IPrompts& prompts, QWidget* owner);
  ~CHakuHost() override;

  void ShowProgress() override;
  void CloseProgress() override;
  void SetProgressCaption(const std::string& caption) override;
  void SetProgressFile(const std::string& name) override;
  void SetProgressSize(std::uint64_t size) override;
  void SetProgressPercent(int percent) override;
  bool PumpProgress() override;
  FetchAnswer AskCancel() override;
  FetchAnswer AskReplace(const std::string& fileName) override;
  bool AskLogin(std::string& user, std::string& password) override;
  void ShowMessage(const std::string& text) override;

  CHaetaan& Progress() { return progress_; }
  // The text of the last box shown in the run: results that only repeat it are not said again.
  const std::string& LastMessage() const { return lastMessage_; }

 private:
  QWidget* BoxParent();

  IPrompts& prompts_;
  QPointer<QWidget> owner_;
  CHaetaan progress_;
  std::string lastMessage_;
};

}  // namespace rv
