// CRtfDocument: the document of a text-document window. It holds the plain document (CRtfDoc:
// the file, its kind and encoding, the workbook fields) and the request it was opened with; the
// text itself lives in the view's editor, which hands it back as the model when it saves.
#pragma once

#include <string>

#include "core/views/rtf_doc.h"
#include "ui/framework/prompts.h"
#include "ui/framework/view_environment.h"

namespace rv {

class CRtfDocument : public CDocument {
 public:
  // `prompts` show the box of a file that cannot be opened.
  CRtfDocument(TextDocumentRequest request, IPrompts& prompts) : request_(request), prompts_(prompts) {}

  // A new empty document: no file ("Nimetön").
  bool OnNewDocument() override;
  // Reads the file with the opener's UTF-8 decision; a workbook copy (open modes 2003/2004)
  // takes its title from [Title]. The open mode is used once. A file that cannot be read is
  // said in a box (60431) and the document is not opened.
  bool OnOpenDocument(const std::string& path) override;

  CRtfDoc& Doc() { return doc_; }
  const CRtfDoc& Doc() const { return doc_; }

  // Writes the view's text to `path` (Save) or with the chosen filter (Save As), then takes
  // the new path and title. False with Doc().LastError() when the file could not be written.
  bool SaveTo(const std::string& path, const rtf::Document& content);
  bool SaveAsTo(const std::string& path, int filter, const rtf::Document& content);

 private:
  void TakeFileName();

  TextDocumentRequest request_;
  IPrompts& prompts_;
  CRtfDoc doc_;
};

}  // namespace rv
