// The language module's texts, menus and keys in Qt form.
#pragma once

#include <QKeyEvent>
#include <QKeySequence>
#include <QString>
#include <functional>

#include "core/lang/lang_resource.h"

class QDialog;
class QMenu;
class QMenuBar;
class QAction;

namespace rv {

// String `id` of the module (empty when missing).
QString LangQ(int id);
// A dialog control's text, or `fallback` when the module has none.
QString LangDialogText(int dialogId, int controlId, const QString& fallback = QString());
// Sets the dialog's caption from the module (when it has one).
void ApplyDialogCaption(QDialog* dialog, int dialogId);

QKeySequence AcceleratorSequence(const LangAccelerator& accel);

// A file dialog's name filter from a description and its patterns as the module stores them:
// "Tekstit (*.txt)" with "*.txt;*.text" gives "Tekstit (*.txt *.text)". The description's own
// list in brackets gives way to the real one, so the user does not see the patterns twice.
QString NameFilter(const QString& description, const QString& patterns);
// The command that the module's accelerator table `tableId` gives `key` (keypad keys count as
// their plain ones), or 0.
int AcceleratorCommand(int tableId, const QKeyEvent& key);

// Fills `bar` from `menu`: popups become QMenus, commands become actions made by `makeAction`
// (which gives them their id and routing), separators stay separators.
using ActionMaker = std::function<QAction*(int commandId, const QString& text, QMenu* into)>;
void BuildMenuBar(QMenuBar* bar, const LangMenu& menu, const ActionMaker& makeAction);

// The menu text with its shortcut hint after a tab split off: Qt shows the key itself.
QString MenuTextWithoutKey(const QString& text);

}  // namespace rv
