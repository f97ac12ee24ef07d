// Commands keep their numeric ids and are bound in static tables: id (or id range) -> handler,
// id -> enable rule. A command travels active view -> document -> child frame -> main frame ->
// application until a table takes it.
//
// A class that handles commands declares
//     bool OnCmdMsg(int id, CmdUI* ui) override;
//     static const CommandEntry<CMyView> kCommands[];
// and defines, in its .cpp,
//     const CommandEntry<CMyView> CMyView::kCommands[] = {
//         {3052, 3052, &CMyView::OnStartReading, &CMyView::OnUpdateStartReading},
//         {1125, 1184, &CMyView::OnFavourite, nullptr},
//     };
//     bool CMyView::OnCmdMsg(int id, CmdUI* ui) {
//       return DispatchCommand(this, kCommands, id, ui) || CView::OnCmdMsg(id, ui);
//     }
#pragma once

#include <QString>
#include <cstddef>

namespace rv {

// The enabled, checked and text state of one command's menu item or tool-bar button, filled by
// the enable rules.
struct CmdUI {
  explicit CmdUI(int commandId) : id(commandId) {}
  int id;
  bool enabled = true;
  bool checked = false;
  bool hasCheck = false;
  bool hasText = false;
  QString text;
  bool handled = false;  // some table knows the command

  void Enable(bool on = true) { enabled = on; }
  void SetCheck(bool on) { checked = on; hasCheck = true; }
  void SetText(const QString& t) { text = t; hasText = true; }
};

class CommandTarget {
 public:
  virtual ~CommandTarget() = default;
  // With `ui` null runs command `id`; otherwise asks its state into `ui`. True when this
  // target, or one it routes to, has the command.
  virtual bool OnCmdMsg(int id, CmdUI* ui) {
    (void)id;
    (void)ui;
    return false;
  }
};

template <class T>
struct CommandEntry {
  int first;
  int last;
  void (T::*run)(int id);        // null: the table only gives the state
  void (T::*update)(CmdUI& ui);  // null: enabled whenever the handler exists
};

template <class T, std::size_t N>
bool DispatchCommand(T* self, const CommandEntry<T> (&table)[N], int id, CmdUI* ui) {
  for (const CommandEntry<T>& e : table) {
    if (id < e.first || id > e.last) continue;
    if (ui) {
      if (e.update) {
        (self->*e.update)(*ui);
      } else if (!e.run) {
        continue;
      }
      ui->handled = true;
      return true;
    }
    if (!e.run) continue;
    (self->*e.run)(id);
    return true;
  }
  return false;
}

}  // namespace rv
