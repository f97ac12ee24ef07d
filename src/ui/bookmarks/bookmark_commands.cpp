/*
 * Registers the bookmark-deletion dialog under its command id.
 */
#include "ui/bookmarks/bookmark_commands.h"

#include "core/shell/command_ids.h"
#include "ui/bookmarks/bookmarks_delete.h"
#include "ui/framework/prompts.h"

namespace rv {

void RegisterBookmarkCommands(DialogCommands& commands) {
  commands.Add(kCmdDeleteBookmarks, [](DialogCommandHost& host) {
    // Before the favourites exist the command does nothing.
    if (!host.bookmarks) return;
    CBookmarksDelete dlg(host.prompts, *host.bookmarks, host.parent);
    host.prompts.Exec(dlg);
  });
}

}  // namespace rv
