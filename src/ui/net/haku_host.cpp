/*
 * Serves a fetch run's host interface from the GUI. Progress calls go straight to an owned
 * CHaetaan, and every question or message is shown through the prompts with BoxParent as parent.
 * The progress window gets the same owner and is closed on destruction, so a host going out of
 * scope never leaves the owner disabled.
 */
#include "ui/net/haku_host.h"

#include "core/base/format.h"
#include "core/net/fetch_texts.h"
#include "ui/framework/message_box.h"
#include "ui/net/login_dlg.h"

namespace rv {

namespace {

// Yes and No map across; any other box answer, such as closing the box, becomes Cancel.
FetchAnswer ToFetchAnswer(BoxAnswer a) {
  switch (a) {
    case BoxAnswer::Yes:
      return FetchAnswer::Yes;
    case BoxAnswer::No:
      return FetchAnswer::No;
    default:
      return FetchAnswer::Cancel;
  }
}

}  // namespace

CHakuHost::CHakuHost(IPrompts& prompts, QWidget* owner) : prompts_(prompts), owner_(owner), progress_(owner) {}

CHakuHost::~CHakuHost() { progress_.CloseWindow(); }

// While the progress window shows, the owner is disabled, so boxes take the progress window as
// their parent instead.
QWidget* CHakuHost::BoxParent() {
  if (progress_.isVisible()) return &progress_;
  return owner_;
}

void CHakuHost::ShowProgress() { progress_.Open(); }

void CHakuHost::CloseProgress() { progress_.CloseWindow(); }

void CHakuHost::SetProgressCaption(const std::string& caption) { progress_.SetCaption(QString::fromStdString(caption)); }

void CHakuHost::SetProgressFile(const std::string& name) { progress_.SetFileText(QString::fromStdString(name)); }

void CHakuHost::SetProgressSize(std::uint64_t size) { progress_.SetSize(size); }

void CHakuHost::SetProgressPercent(int percent) { progress_.SetPercent(percent); }

bool CHakuHost::PumpProgress() { return progress_.Pump(); }

FetchAnswer CHakuHost::AskCancel() {
  return ToFetchAnswer(RavikaMessageBox(prompts_, QString::fromUtf8(FetchText(fetch_text::kAskCancel)),
                                        BoxKind::YesNoCancel, BoxIcon::Question, BoxParent()));
}

FetchAnswer CHakuHost::AskReplace(const std::string& fileName) {
  const std::string text = FormatInserts(FetchText(fetch_text::kAskReplace), {fileName});
  return ToFetchAnswer(
      RavikaMessageBox(prompts_, QString::fromStdString(text), BoxKind::YesNoCancel, BoxIcon::Question, BoxParent()));
}

bool CHakuHost::AskLogin(std::string& user, std::string& password) { return rv::AskLogin(prompts_, BoxParent(), user, password); }

void CHakuHost::ShowMessage(const std::string& text) {
  // Kept before the box is shown, so the screen can compare its results with the last text already
  // read out.
  lastMessage_ = text;
  RavikaMessageBox(prompts_, QString::fromStdString(text), BoxKind::Ok, BoxIcon::Information, BoxParent());
}

}  // namespace rv
