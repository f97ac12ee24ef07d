/*
 * Opens, creates and saves the file of a text-document window through its CRtfDoc. After each
 * success it copies the file's title and path into the framework document, so the window shows
 * them.
 */
#include "ui/views/rtf_document.h"

#include "core/lang/lang_ids.h"
#include "core/lang/lang_text.h"
#include "core/log/log.h"
#include "core/settings/setting_handler.h"
#include "ui/framework/message_box.h"

namespace rv {

namespace {
constexpr const char* kUntitled = "Nimetön";
}

bool CRtfDocument::OnNewDocument() {
  doc_.NewDocument();
  SetTitle(QString::fromUtf8(kUntitled));
  return true;
}

bool CRtfDocument::OnOpenDocument(const std::string& path) {
  // The open mode is read and cleared before the file is opened, so any later open of this
  // document uses mode 0, even when this open fails.
  const int mode = request_.openMode;
  request_.openMode = 0;
  if (!doc_.Open(path, request_.utf8, mode, Settings())) {
    LogLine("CRD:OnOpenDocument, %s", doc_.LastError().c_str());
    ShowErrorText(prompts_, QString::fromStdString(LangText(kStrDocumentOpenFailed, {path})));
    return false;
  }
  TakeFileName();
  return true;
}

bool CRtfDocument::SaveTo(const std::string& path, const rtf::Document& content) {
  // A failed write returns early and leaves the title and path unchanged.
  if (!doc_.Save(path, content)) return false;
  TakeFileName();
  return true;
}

bool CRtfDocument::SaveAsTo(const std::string& path, int filter, const rtf::Document& content) {
  if (!doc_.SaveAs(path, filter, content)) return false;
  TakeFileName();
  return true;
}

void CRtfDocument::TakeFileName() {
  SetTitle(QString::fromStdString(doc_.Title()));
  SetPathName(doc_.Path());
}

}  // namespace rv
