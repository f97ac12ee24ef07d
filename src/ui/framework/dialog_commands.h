// Commands that open a dialog and need nothing of the application beyond what is below (the
// settings, the folders, deleting bookmarks, the about box) belong to the modules of their
// dialogs: each module registers its commands here, as the view modules register their document
// templates (src/app), and the application runs them when no table of its own has the command.
#pragma once

#include <functional>
#include <map>
#include <utility>

class QWidget;

namespace RVBookmark {
class CBookmarks;
}

namespace rv {

class IAccessibilityHelper;
class IPrompts;

// What a dialog command is run with.
struct DialogCommandHost {
  IPrompts& prompts;
  QWidget* parent;                     // the main window
  IAccessibilityHelper* accessHelper;  // the running screen-reading helper, or null
  RVBookmark::CBookmarks* bookmarks;   // the favourites, or null before they are made
  // The library window in front, if that is what is in front, rebuilds its tree.
  std::function<void()> rebuildLibrary;
};

class DialogCommands {
 public:
  using Command = std::function<void(DialogCommandHost& host)>;
  void Add(int id, Command command) { commands_[id] = std::move(command); }
  bool Has(int id) const { return commands_.count(id) != 0; }
  // False when no module registered `id`.
  bool Run(int id, DialogCommandHost& host) const {
    const auto it = commands_.find(id);
    if (it == commands_.end()) return false;
    it->second(host);
    return true;
  }

 private:
  std::map<int, Command> commands_;
};

}  // namespace rv
