// The application's open operations: publications, article windows, text documents, the
// library window, the file-open dialog, window counts, context help and the font broadcast.
#include <QApplication>
#include <QDir>
#include <exception>

#include "core/lang/lang_module.h"
#include "core/log/log.h"
#include "core/base/format.h"
#include "core/base/paths.h"
#include "core/base/text_case.h"
#include "core/book/book.h"
#include "core/pubfile/val_reader.h"
#include "core/settings/ini_file.h"
#include "core/settings/ravika_reg.h"
#include "core/shell/help_topics.h"
#include "core/shell/shell_texts.h"
#include "ui/framework/child_frame.h"
#include "ui/framework/lang_qt.h"
#include "ui/app/main_frame.h"
#include "ui/framework/message_box.h"
#include "ui/framework/prompts.h"
#include "ui/app/ravika_app.h"
#include "ui/framework/temp_dlg.h"
#include "ui/settings/tietoa_dlg.h"
#include "core/shell/command_ids.h"

namespace rv {
namespace {

// Returns the first view of the first document whose path matches, ignoring case. When
// articleNumber is 0 or more, the document must also be an article with that number; -1 accepts
// any document. A matching document with no view is skipped.
CView* FindOpen(CDocTemplate* t, const std::string& path, int articleNumber) {
  for (CDocument* d : t->Documents()) {
    if (!EqualsNoCaseUtf8(d->PathName(), path)) continue;
    if (articleNumber >= 0) {
      auto* a = dynamic_cast<IArticleDocument*>(d);
      if (!a || a->ArticleNumber() != articleNumber) continue;
    }
    if (CView* v = d->FirstView()) return v;
  }
  return nullptr;
}

}  // namespace

bool CRavikaApp::OpenDocumentFile(const std::string& path) {
  // documentOpened_ is set for any non-empty path, even when the open later fails.
  if (!path.empty()) documentOpened_ = true;
  // A book opens in the publication's windows, known by its book key.
  if (!path.empty() && IsBookPath(path)) return OpenPublication(path);
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestConfidence = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  // The template with the highest MatchDocType confidence wins. On a tie the earlier template
  // keeps it, since the comparison is strict.
  for (auto& t : templates_) {
    if (!t) continue;
    CDocument* match = nullptr;
    const CDocTemplate::Confidence c = t->MatchDocType(path, match);
    if (c > bestConfidence) {
      bestConfidence = c;
      best = t.get();
      open = match;
    }
  }
  // A document that is already open is brought forward instead of being opened again.
  if (bestConfidence == CDocTemplate::yesAlreadyOpen && open) {
    environment_->Activate(open->FirstView());
    return true;
  }
  // Without a text-document window a plain document still goes there, to be told so.
  if (CannotOpenDocumentsYet(path)) return OpenRtfFile(&path);
  // No template scored above noAttempt, so nothing is opened.
  if (!best) return false;
  // Text documents go through OpenRtfFile, which works out UTF-8 and brings forward an already
  // open copy.
  if (best == Template(TemplateKind::TextDocument)) return OpenRtfFile(&path);
  return best->OpenDocumentFile(path) != nullptr;
}

bool CRavikaApp::OpenPublication(const std::string& opened) {
  // A book's windows, bookmarks and last position all go by one path whatever form named it.
  const std::string path = IsBookPath(opened) ? BookKeyPath(opened) : opened;
  try {
    CDocTemplate* t = Template(TemplateKind::Publication);
    if (!t) {
      ShowError(prompts_, kStrNoPublicationTemplate);
      return false;
    }
    // Checks run in order: an existing window is activated, then the publication limit is checked.
    // With a limit of 5 and five open, the user gets the info message and no window opens.
    if (CView* v = IsPublicationOpen(path)) {
      environment_->Activate(v);
      return true;
    }
    if (static_cast<int>(t->Documents().size()) >= CRavikaReg().GetPublicationMaxCount()) {
      ShowInfo(prompts_, kStrTooManyPublications);
      return true;
    }
    // documentOpened_ is set before the open is attempted.
    documentOpened_ = true;
    if (!t->OpenDocumentFile(path)) {
      ShowInfo(prompts_, kStrFileOpenFailed);
      return false;
    }
    return true;
  } catch (const std::exception&) {
    // Exceptions are logged with the book key path and reported as failure.
    LogLine("CRavikaApp::OpenPublication,  Exception in opening! File: %s", path.c_str());
    return false;
  }
}

CView* CRavikaApp::OpenArticleWnd(const ArticleRequest& request) {
  try {
    auto* t = dynamic_cast<CArticleTemplate*>(Template(TemplateKind::Article));
    if (!t) {
      QApplication::beep();
      ShowError(prompts_, kStrNoArticleTemplate);
      LogLine("CRA:OpenArticleWnd, ArticleTemplate = null!!!");
      return nullptr;
    }
    // The reader's ControlPath, when a reader is given, replaces the request's path. It is used
    // both for the duplicate search and in the request copy that is opened.
    const std::string path = request.reader ? request.reader->ControlPath() : request.controlPath;
    if (CView* v = IsArticleOpen(path, request.articleNumber)) {
      environment_->Activate(v);
      return v;
    }
    if (static_cast<int>(t->Documents().size()) >= CRavikaReg().GetArticleMaxCount()) {
      ShowInfo(prompts_, kStrTooManyArticles);
      return nullptr;
    }
    // Article temporary files are deleted only while no article window is open.
    if (t->Documents().empty()) DeleteArticleTempFiles();
    ArticleRequest opened = request;
    opened.controlPath = path;
    CDocument* doc = t->OpenArticle(opened);
    if (!doc) {
      LogLine("CRA:OpenArticleWnd, unable to open article %s GLE %ld", path.c_str(), 0L);
      return nullptr;
    }
    return doc->FirstView();
  } catch (const std::exception&) {
    LogLine("CRA:OpenArticleWnd, exception!");
    return nullptr;
  }
}

bool CRavikaApp::OpenRtfFile(const std::string* path, bool declaredUtf8, int openMode) {
  documentOpened_ = true;
  // The opener's decision travels with this open only, in the request to the document.
  bool utf8 = declaredUtf8;
  // A declared UTF-8 file is taken as such. Otherwise the whole file is read and inspected; an
  // unreadable file counts as not UTF-8.
  if (path && !path->empty() && !declaredUtf8) {
    std::string bytes;
    utf8 = ReadWholeFile(*path, bytes) && LooksLikeUtf8(bytes);
  }
  CDocTemplate* t = Template(TemplateKind::TextDocument);
  // Without a text-document template, the message is shown with the path, when there is one, on
  // its own line.
  if (!t) {
    LogLine("cRVA:OpenRtfFile: the Rtf template = null");
    QString text = QString::fromUtf8(kNoDocumentWindowText);
    if (path && !path->empty()) text += QStringLiteral("\n") + QString::fromStdString(*path);
    ShowInfoText(prompts_, text);
    return false;
  }
  if (path && !path->empty()) {
    if (CView* open = IsRtfFileOpen(*path)) {
      environment_->Activate(open);
      return true;
    }
  }
  try {
    // A null path becomes an empty name. Only a CTextDocTemplate receives the UTF-8 flag and open
    // mode; any other template gets a plain open.
    const std::string file = path ? *path : std::string();
    auto* text = dynamic_cast<CTextDocTemplate*>(t);
    return (text ? text->OpenTextDocument(file, TextDocumentRequest{utf8, openMode}) : t->OpenDocumentFile(file)) !=
           nullptr;
  } catch (const std::exception&) {
    LogLine("CRA:OpenRtfFile failed!");
    return false;
  }
}

bool CRavikaApp::CannotOpenDocumentsYet(const std::string& path) const {
  // True only when no text-document template exists and the name looks like a plain document.
  return !Template(TemplateKind::TextDocument) && IsPlainDocumentFileName(path);
}

CView* CRavikaApp::IsPublicationOpen(const std::string& path) {
  CDocTemplate* t = Template(TemplateKind::Publication);
  if (!t) {
    LogLine("CRVA:IsPublicationOpen, Template is invalid!");
    return nullptr;
  }
  return FindOpen(t, path, -1);
}

CView* CRavikaApp::IsArticleOpen(const std::string& path, int articleNumber) {
  CDocTemplate* t = Template(TemplateKind::Article);
  if (!t) {
    LogLine("CRVA:IsArticleOpen , Template is invalid!");
    return nullptr;
  }
  return FindOpen(t, path, articleNumber);
}

CView* CRavikaApp::IsRtfFileOpen(const std::string& path) {
  CDocTemplate* t = Template(TemplateKind::TextDocument);
  if (!t) {
    LogLine("CRVA:IsRtfFileOpen, Template is invalid!");
    return nullptr;
  }
  return FindOpen(t, path, -1);
}

bool CRavikaApp::ExecuteRtfBM(const std::string& path, const std::function<void(CView*)>& goTo) {
  // A failed open is only logged. The second lookup decides the result.
  if (!IsRtfFileOpen(path) && !OpenRtfFile(&path)) {
    LogLine("CRA:OpenDocumentFile failed %s", path.c_str());
  }
  CView* view = IsRtfFileOpen(path);
  if (!view) {
    LogLine("CRA:ExecuteRtfBM failed!");
    return false;
  }
  // goTo runs on the view before it is activated.
  if (goTo) goTo(view);
  environment_->Activate(view);
  return true;
}

CView* CRavikaApp::LibraryView() {
  CDocTemplate* t = Template(TemplateKind::Library);
  if (!t) return nullptr;
  // The first view of any existing library document is reused. Otherwise a library document is
  // opened with an empty path.
  for (CDocument* d : t->Documents()) {
    if (CView* v = d->FirstView()) return v;
  }
  try {
    CDocument* d = t->OpenDocumentFile(std::string());
    return d ? d->FirstView() : nullptr;
  } catch (const std::exception&) {
    LogLine("Opening the PublicationList caused the exception!");
    return nullptr;
  }
}

void CRavikaApp::FileOpenDialog(const QString& startFolder, int filterIndex) {
  std::vector<std::string> strings;
  // Filter strings come from the language module's ids and are joined, then parsed into Qt name
  // filters. The dialog updates `index` to the filter the user chose.
  for (int id : kFileFilterIds) strings.push_back(LangString(id));
  QStringList filters;
  for (const FileFilter& f : ParseFilterList(JoinFilterStrings(strings))) {
    filters << NameFilter(QString::fromStdString(f.description), QString::fromStdString(f.patterns));
  }
  int index = filterIndex;
  const QString chosen = prompts_.OpenFileName(mainFrame_.get(), LangQ(kCmdFileOpen).section(QLatin1Char('\n'), 0, 0),
                                               startFolder, filters, index);
  if (chosen.isEmpty()) return;
  const std::string path = chosen.toStdString();
  // Publications and book paths go through OpenDocumentFile. Everything else opens as text,
  // declared UTF-8 only when the chosen filter is kFilterNumberUtf8Text.
  if (IsPublicationFileName(path) || IsBookPath(path)) {
    OpenDocumentFile(path);
    return;
  }
  try {
    OpenRtfFile(&path, index == kFilterNumberUtf8Text);
  } catch (const std::exception&) {
    LogLine("RtfTemplate::OpenDocumentFile - exception!");
  }
}

std::string CRavikaApp::OpenWindowCounts() {
  // A missing template counts as zero windows.
  auto count = [this](TemplateKind k) { return Template(k) ? static_cast<int>(Template(k)->Documents().size()) : 0; };
  return OpenWindowCountsText(count(TemplateKind::Publication), count(TemplateKind::Article),
                              count(TemplateKind::TextDocument));
}

void CRavikaApp::ShowContextHelp(int topic) {
  const std::string folder = CRavikaReg().GetHelpFolder();
  if (folder.empty()) {
    LogLine("CRVA: Help file path missing!");
    return;
  }
  // Topics outside kHelpLibrary..kHelpSettings are ignored. The key is the topic padded to three
  // digits (7 becomes "007"). index.dat is appended to the folder as stored, with no separator
  // added, while the help file path gets one through WithTrailingSlash.
  if (topic < kHelpLibrary || topic > kHelpSettings) return;
  const std::string key = Format("%03d", topic);
  const std::string value = IniReadString(Format("%sindex.dat", folder.c_str()), "Window", key).value_or("");
  if (value.empty()) {
    LogLine("CHFinder, helpfile %s does not exist!", key.c_str());
    return;
  }
  const std::string file = WithTrailingSlash(folder) + value;
  // A help file whose size is zero or less is not shown.
  if (FileSize(file) <= 0) {
    LogLine("CHFinder: The help file: %s is empty!", file.c_str());
    return;
  }
  CTietoaDlg dlg(environment_->Speech(), mainFrame_.get());
  dlg.SetCaption(LangQ(kStrHelp));
  dlg.SetFile(QString::fromStdString(file));
  prompts_.Exec(dlg);
}

void CRavikaApp::BroadcastFontUpdate() {
  // The wait cursor is shown for the whole pass. Every view of every document that implements
  // IRavikaFontUpdate rebuilds its font.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  for (auto& t : templates_) {
    if (!t) continue;
    for (CDocument* d : t->Documents()) {
      for (CView* v : d->Views()) {
        if (auto* f = dynamic_cast<IRavikaFontUpdate*>(v)) f->RebuildFont();
      }
    }
  }
  QApplication::restoreOverrideCursor();
}

}  // namespace rv
