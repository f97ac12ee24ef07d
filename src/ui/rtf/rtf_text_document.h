// Maps the plain documents' model to and from a QTextDocument. Indents are twips in the model
// and pixels in Qt, converted by the screen's resolution as the reading view converts margins.
// A table's cells are the editor's paragraphs, marked by block properties; a page break is the
// block's page-break policy.
#pragma once

#include <QTextDocument>

#include "core/rtf/rtf_document.h"

namespace rv::rtf {

// Replaces the whole content of `target`.
void ToTextDocument(const Document& doc, QTextDocument& target, double dpi);

Document FromTextDocument(const QTextDocument& source, double dpi);

}  // namespace rv::rtf
