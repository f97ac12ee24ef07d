// The library's settings: search folders, archive folder, the title level and the sort order,
// and the archive item's text from the language module.
#pragma once

#include <string>

#include "core/lang/lang_ids.h"
#include "core/library/library_builder.h"

namespace rv {

// Fills the options from Settings() and the language module. False (with `error`, the text to
// show) when there are no settings to read the search folders from; having no search folders
// is not a failure here.
bool ReadLibraryBuildOptions(LibraryBuildOptions& options, std::string& error);

}  // namespace rv
