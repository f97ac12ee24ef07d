/*
 * Keeps the document/view bookkeeping. A template makes a document, opens it from a path or starts
 * it new, records it, and builds a view inside a tree or article child frame. Views join their
 * document's list when constructed and leave it when destroyed. When the last view goes, the
 * template removes and deletes the document. The template owns its documents, and its destructor
 * closes them by deleting their frames or view widgets.
 */
#include "ui/framework/doc_view.h"

#include <QWidget>
#include <algorithm>

#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "ui/framework/accessible_names.h"
#include "ui/framework/child_frame.h"

namespace rv {
// ---- CDocument

CDocument::~CDocument() = default;

bool CDocument::OnOpenDocument(const std::string& path) { return FileExists(path); }

void CDocument::SetPathName(const std::string& path) {
  path_ = path;
  // The file name becomes the title only while no title is set, so a title chosen earlier survives
  // a later path change.
  if (title_.isEmpty()) SetTitle(QString::fromStdString(FileNameOf(path)));
}

void CDocument::SetTitle(const QString& title) {
  title_ = title;
  for (CView* v : views_) {
    if (v->Frame()) v->Frame()->setWindowTitle(title);
  }
}

void CDocument::UpdateAllViews(CView* sender, int hint) {
  for (CView* v : views_) {
    // The view that made the change is skipped, since it already shows it.
    if (v != sender) v->OnUpdate(sender, hint);
  }
}

// ---- CView

CView::CView(CDocument* document) : document_(document) {
  if (document_) document_->views_.push_back(this);
}

CView::~CView() {
  // The frame's back pointer is cleared so the frame never reaches a destroyed view.
  if (frame_) frame_->view_ = nullptr;
  if (!document_) return;
  auto& views = document_->views_;
  views.erase(std::remove(views.begin(), views.end(), this), views.end());
  // The last view to go takes its document with it, but only a document held by a template.
  if (views.empty() && document_->template_) document_->template_->RemoveDocument(document_);
}

bool CView::OnCmdMsg(int id, CmdUI* ui) { return document_ && document_->OnCmdMsg(id, ui); }

// ---- CDocTemplate

CDocTemplate::CDocTemplate(int resourceId, FrameKind frame, DocumentFactory makeDocument, ViewFactory makeView)
    : resourceId_(resourceId), frame_(frame), makeDocument_(std::move(makeDocument)), makeView_(std::move(makeView)) {}

CDocTemplate::~CDocTemplate() { CloseAllDocuments(); }

CDocTemplate::Confidence CDocTemplate::MatchDocType(const std::string& path, CDocument*& match) {
  match = nullptr;
  for (CDocument* d : documents_) {
    // An empty path never matches an open document, so new documents, which have no path, are not
    // taken for one another.
    if (!path.empty() && d->PathName() == path) {
      match = d;
      return yesAlreadyOpen;
    }
  }
  for (const std::string& ext : extensions_) {
    // A template with ".rvf" answers yesAttemptNative for "Kirja.RVF", since case is ignored.
    if (EndsWithNoCase(path, ext)) return yesAttemptNative;
  }
  return yesAttemptForeign;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path) {
  return OpenDocument(makeDocument_ ? makeDocument_() : nullptr, path);
}

CDocument* CDocTemplate::OpenDocument(CDocument* doc, const std::string& path) {
  if (!doc) return nullptr;
  doc->template_ = this;
  const bool ok = path.empty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
  if (!ok) {
    // The refused document was never added to documents_, so it is deleted directly.
    doc->template_ = nullptr;
    delete doc;
    return nullptr;
  }
  if (!path.empty()) doc->SetPathName(path);
  documents_.push_back(doc);
  if (!CreateNewFrame(doc)) {
    // A frame fails only when no view was made. The document, already recorded, is then removed
    // again.
    if (doc->Views().empty()) RemoveDocument(doc);
    return nullptr;
  }
  return doc;
}

CChildFrame* CDocTemplate::CreateNewFrame(CDocument* document) {
  CView* view = makeView_ ? makeView_(document) : nullptr;
  if (!view) return nullptr;
  CChildFrame* frame = frame_ == FrameKind::Tree ? static_cast<CChildFrame*>(new CTreeChildFrame(view))
                                                 : static_cast<CChildFrame*>(new CArtChildFrame(view));
  frame->setWindowTitle(document->Title());
  NameViewWidget(view->Widget(), resourceId_);
  if (frameHost_) frameHost_->AddChildFrame(frame);
  // The initial update runs after the frame is added to its host and before the frame is first
  // shown; focus goes to the view last.
  view->OnInitialUpdate();
  frame->ShowFirstTime();
  view->Widget()->setFocus();
  return frame;
}

void CDocTemplate::RemoveDocument(CDocument* document) {
  auto it = std::find(documents_.begin(), documents_.end(), document);
  if (it == documents_.end()) return;
  documents_.erase(it);
  document->OnCloseDocument();
  document->template_ = nullptr;
  delete document;
}

void CDocTemplate::CloseAllDocuments() {
  while (!documents_.empty()) {
    CDocument* doc = documents_.back();
    // This is a copy, because deleting a view erases it from the document's list and may delete
    // the document itself.
    std::vector<CView*> views = doc->Views();
    if (views.empty()) {
      RemoveDocument(doc);
      continue;
    }
    for (CView* v : views) {
      // Deleting the frame deletes its view; the last view takes the document with it.
      if (v->Frame()) {
        delete v->Frame();
      } else {
        delete v->Widget();
      }
    }
  }
}

CDocTemplate::Confidence CMultiDocTemplateTxt::MatchDocType(const std::string& path, CDocument*& match) {
  const Confidence c = CDocTemplate::MatchDocType(path, match);
  // With no extensions set, "notes.txt" gets yesAttemptForeign from the base and is raised to
  // yesAttemptNative. An open one keeps yesAlreadyOpen.
  if (c < yesAttemptNative && EndsWithNoCase(path, ".txt")) return yesAttemptNative;
  return c;
}

}  // namespace rv
