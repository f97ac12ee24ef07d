// The document/view framework of the program's windows. A document template pairs a document
// class, a child-frame kind and a view class; opening a file through a template makes the
// document, loads it, and shows a view of it in a new child frame of the main window.
//
// A view is a Qt widget that also derives from CView:
//     class CPublicationView : public QTreeView, public CView {
//       QWidget* Widget() override { return this; }
//       ...
//     };
// and a template is made from factories:
//     auto t = std::make_unique<CDocTemplate>(137, FrameKind::Tree,
//         [&env] { return new CPublicationDoc(env); },
//         [&env](CDocument* d) -> CView* { return new CPublicationView(d, env); });
//     t->SetExtensions({".rvf", ".val"});
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/settings/setting_keys.h"
#include "ui/framework/command_target.h"

class QWidget;

namespace rv {

class CChildFrame;
class CDocTemplate;
class CView;

class CDocument : public CommandTarget {
 public:
  CDocument() = default;
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  // A new, empty document; true by default.
  virtual bool OnNewDocument() { return true; }
  // Loads `path`; false leaves the document unopened and it is deleted.
  virtual bool OnOpenDocument(const std::string& path);
  // Called once before the document is deleted, after its last view has gone.
  virtual void OnCloseDocument() {}

  const std::string& PathName() const { return path_; }
  void SetPathName(const std::string& path);
  const QString& Title() const { return title_; }
  // Sets the title and the captions of the document's frames.
  void SetTitle(const QString& title);

  CDocTemplate* Template() const { return template_; }
  const std::vector<CView*>& Views() const { return views_; }
  CView* FirstView() const { return views_.empty() ? nullptr : views_.front(); }
  void UpdateAllViews(CView* sender, int hint = 0);

 private:
  friend class CDocTemplate;
  friend class CView;
  std::string path_;
  QString title_;
  CDocTemplate* template_ = nullptr;
  std::vector<CView*> views_;
};

class CView : public CommandTarget {
 public:
  explicit CView(CDocument* document);
  ~CView() override;

  virtual QWidget* Widget() = 0;
  // After the view is in its frame and before the frame is shown.
  virtual void OnInitialUpdate() {}
  // The view's frame became (or stopped being) the active child window.
  virtual void OnActivateView(bool active) { (void)active; }
  // Whose default the frame's first showing reads Settings/MaximizeChildWnd with.
  virtual SettingReader FrameReader() const { return SettingReader::General; }
  virtual void OnUpdate(CView* sender, int hint) {
    (void)sender;
    (void)hint;
  }

  CDocument* Document() const { return document_; }
  CChildFrame* Frame() const { return frame_; }

  // Own table, then the document's.
  bool OnCmdMsg(int id, CmdUI* ui) override;

 private:
  friend class CChildFrame;
  friend class CDocument;
  CDocument* document_;
  CChildFrame* frame_ = nullptr;
};

enum class FrameKind { Tree, Article };

// Where new child frames go: the main frame.
class IFrameHost {
 public:
  virtual ~IFrameHost() = default;
  virtual void AddChildFrame(CChildFrame* frame) = 0;
};

class CDocTemplate {
 public:
  // How well a template fits a file, weakest first.
  enum Confidence { noAttempt, maybeAttemptForeign, maybeAttemptNative, yesAttemptForeign,
                    yesAttemptNative, yesAlreadyOpen };

  using DocumentFactory = std::function<CDocument*()>;
  using ViewFactory = std::function<CView*(CDocument*)>;

  CDocTemplate(int resourceId, FrameKind frame, DocumentFactory makeDocument, ViewFactory makeView);
  virtual ~CDocTemplate();
  CDocTemplate(const CDocTemplate&) = delete;
  CDocTemplate& operator=(const CDocTemplate&) = delete;

  int ResourceId() const { return resourceId_; }
  FrameKind Frame() const { return frame_; }
  // Extensions with their dot (".rvf"), matched without regard to case.
  void SetExtensions(std::vector<std::string> extensions) { extensions_ = std::move(extensions); }
  // The window new frames are added to; without one a frame stands alone.
  void SetFrameHost(IFrameHost* host) { frameHost_ = host; }

  // An open document with exactly this path answers yesAlreadyOpen (with it in `match`); a
  // file with one of the extensions yesAttemptNative; anything else yesAttemptForeign.
  virtual Confidence MatchDocType(const std::string& path, CDocument*& match);

  // Opens `path` (empty: a new document) in a new frame; null when the document refused it.
  CDocument* OpenDocumentFile(const std::string& path);
  // Another frame with a view of an open document.
  CChildFrame* CreateNewFrame(CDocument* document);

  const std::vector<CDocument*>& Documents() const { return documents_; }
  void CloseAllDocuments();

 protected:
  // Opens `path` in `doc` (made by the caller; deleted when it refuses) and shows it.
  CDocument* OpenDocument(CDocument* doc, const std::string& path);

 private:
  friend class CDocument;
  friend class CView;
  void RemoveDocument(CDocument* document);

  int resourceId_;
  FrameKind frame_;
  DocumentFactory makeDocument_;
  ViewFactory makeView_;
  std::vector<std::string> extensions_;
  std::vector<CDocument*> documents_;
  IFrameHost* frameHost_ = nullptr;
};

// The text-document template: a ".txt" file gets the strongest claim whenever the ordinary
// answer is weaker, so plain text never goes to another template.
class CMultiDocTemplateTxt : public CDocTemplate {
 public:
  using CDocTemplate::CDocTemplate;
  Confidence MatchDocType(const std::string& path, CDocument*& match) override;
};

}  // namespace rv
