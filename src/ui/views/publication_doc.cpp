/*
 * Holds an open publication's reader and its table of contents. OnOpenDocument checks that the
 * file exists, loads a new reader, and only when the load succeeds puts it in place and registers
 * the file with the recent-files list. The article helpers all return false while there is no
 * reader. RefillToc builds a new tree aside and moves it into place inside the model's reset, so
 * the views see one single change.
 */
#include "ui/views/publication_doc.h"

#include <QString>
#include <cerrno>

#include "core/bookmarks/recent_files.h"
#include "core/base/format.h"
#include "core/log/log.h"
#include "core/base/paths.h"
#include "core/pubfile/val_reader.h"
#include "ui/framework/message_box.h"
#include "ui/views/article_links.h"
#include "ui/views/publication_view.h"
#include "core/lang/lang_ids.h"

namespace rv {
CPublicationDoc::CPublicationDoc(IViewEnvironment& env) : env_(env) {}

CPublicationDoc::~CPublicationDoc() = default;

bool CPublicationDoc::OnOpenDocument(const std::string& path) {
  if (!FileExists(path)) {
    ShowInfo(env_.Prompts(), kStrFileNotFound);
    LogLine("CAD:OnOpenDocument, the file %s was not found!", path.c_str());
    return false;
  }
  // The old reader is dropped before the load, so a failed load leaves the document with no reader
  // instead of the previous publication.
  reader_.reset();
  auto reader = std::make_shared<ph::CVsaValReader>();
  if (!reader->Load(path)) {
    LogLine("CPD:OnOpen, file open failed: %s", path.c_str());
    // A damaged file is told, not passed over in silence; the reader says what it found.
    std::string why = reader->LastError();
    // The path is put in front of the reader's error only when the error does not already contain
    // it, so the path is not shown twice.
    if (why.find(path) == std::string::npos) why = Format("Tiedoston %s avaaminen epäonnistui.", path.c_str()) + "\n" + why;
    ShowErrorText(env_.Prompts(), QString::fromStdString(why));
    return false;
  }
  reader_ = std::move(reader);
  // The publication's subtitle goes with the path to the recent-files list.
  if (CRecentFileList* recent = env_.RecentFiles()) recent->PublicationOpened(path, reader_->Identity().subtitle);
  return true;
}

bool CPublicationDoc::OnNewDocument() {
  if (CDocument::OnNewDocument()) return true;
  // A failure of the base class is logged with the current errno.
  LogLine("CPD:OnnewDocument: opening failed - error %d", errno);
  return false;
}

void CPublicationDoc::OnCloseDocument() { reader_.reset(); }

bool CPublicationDoc::IsValidArticle(int n) const { return reader_ && rv::IsValidArticle(*reader_, n); }

bool CPublicationDoc::EtsiArtikkelista(int n, std::u16string_view text, bool matchCase) {
  if (!reader_) return false;
  return rv::EtsiArtikkelista(*reader_, n, text, matchCase);
}

bool CPublicationDoc::SaveTemp(int n, const std::string& title, const std::string& fileName, std::string& outPath) {
  if (!reader_) return false;
  switch (rv::SaveTemp(*reader_, n, title, fileName, outPath)) {
    case SaveTempResult::Written:
    // A copy that is already there counts as success, the same as a copy just written.
    case SaveTempResult::AlreadyThere: return true;
    case SaveTempResult::NoFolder: ShowInfoText(env_.Prompts(), QString::fromUtf8(kNoWorkbookFolderText)); return false;
    case SaveTempResult::FolderFailed: ShowInfo(env_.Prompts(), kStrFolderCreateFailed); return false;
    case SaveTempResult::WriteFailed: ShowInfo(env_.Prompts(), kStrFileWriteFailed); return false;
  }
  // Reached only with a result outside the listed cases.
  return false;
}

void CPublicationDoc::RefillToc(const std::function<void(TocTree&)>& build) {
  TocTree built;
  // The build runs before the model's reset, so work it does, such as a progress window that lets
  // events run, happens while the views still see the old tree; only the move takes place inside
  // the reset.
  build(built);
  tocModel_.Refill([&] { toc_ = std::move(built); });
}

CPublicationView* CPublicationDoc::TocView() const {
  // Returns the first view of the document that is a CPublicationView.
  for (CView* v : Views()) {
    if (auto* p = dynamic_cast<CPublicationView*>(v)) return p;
  }
  return nullptr;
}

}  // namespace rv
