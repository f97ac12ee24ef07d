/*
 * Fills the library build options from the stored settings and the language module, leaving
 * options.finders unchanged.
 */
#include "core/library/library_settings.h"

#include "core/lang/lang_module.h"
#include "core/settings/ravika_reg.h"
#include "core/settings/setting_handler.h"

namespace rv {

bool ReadLibraryBuildOptions(LibraryBuildOptions& options, std::string& error) {
  // Without settings, options is left entirely unchanged.
  if (!Settings()) {
    error = "Julkaisupolkujen hakeminen ei onnistu.";
    return false;
  }
  const CRavikaReg reg;
  // The list is cleared first so that folders from an earlier read do not linger.
  options.searchFolders.clear();
  reg.ReadSearchFolders(options.searchFolders);
  options.archiveFolder = reg.GetArchiveFolder();
  // The library groups by title unless told otherwise, whatever other readers assume.
  options.advancedToc = reg.GetAdvancedTOC(SettingReader::LibraryView);
  // The stored ascending flag is inverted into descending.
  options.descending = !reg.GetSortAscend();
  options.archiveText = ArchiveItemText(LangString(kArchiveItemStringId));
  // An empty language text keeps whatever booksText already holds, "Kirjat" by default.
  if (const std::string books = LangString(kStrLibraryBooks); !books.empty()) options.booksText = books;
  return true;
}

}  // namespace rv
