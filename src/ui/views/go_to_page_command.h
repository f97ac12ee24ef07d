// "Siirry sivulle" (Ctrl+G) in the table of contents and the article window of a book: asks the
// page and gives the place as a bookmark record of it, which the window then goes to as it goes
// to any bookmark.
#pragma once

#include <string>

#include "core/bookmarks/bookmark.h"
#include "ui/framework/view_environment.h"

namespace ph {
class CVsaValReader;
}

namespace rv {

// Only a book has pages.
bool GoToPageAvailable(const ph::CVsaValReader* reader);

// False when the dialog was cancelled or the book has no such page (then told).
bool AskBookPage(QWidget* parent, IViewEnvironment& env, ph::CVsaValReader* reader, const std::string& controlPath,
                 RVBookmark::CBookmark& place);

}  // namespace rv
