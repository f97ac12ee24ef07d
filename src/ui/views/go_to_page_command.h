// "Siirry sivulle" (Ctrl+G) in the table of contents and the article window of a book: asks the
// page, then goes to it as a bookmark of that place would, through the book's table of contents.
#pragma once

#include <string>

#include "ui/framework/view_environment.h"

namespace ph {
class CVsaValReader;
}

namespace rv {

// Only a book has pages.
bool GoToPageAvailable(const ph::CVsaValReader* reader);

// `toc` is the book's table-of-contents view; `parent` the window asking.
void GoToPageCommand(QWidget* parent, IViewEnvironment& env, ph::CVsaValReader* reader, const std::string& controlPath,
                     CView* toc);

}  // namespace rv
