/*
 * Converts the language module's strings, dialog texts, captions, accelerators and menus into Qt
 * strings, key sequences and menus. Each lookup first asks for the current module. When none is
 * loaded or the entry is missing, it falls back to the fallback text, leaves things unchanged, or
 * returns command 0. Menus are built recursively: top-level popups become menu bar menus, and
 * nested items go through AddItems.
 */
#include "ui/framework/lang_qt.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>

#include "core/lang/lang_module.h"

namespace rv {

QString LangQ(int id) { return QString::fromStdString(LangString(id)); }

QString LangDialogText(int dialogId, int controlId, const QString& fallback) {
  const auto module = CurrentLangModule();
  if (!module) return fallback;
  const std::string text = module->DialogText(dialogId, controlId);
  // An empty module text counts as missing.
  return text.empty() ? fallback : QString::fromStdString(text);
}

void ApplyDialogCaption(QDialog* dialog, int dialogId) {
  const auto module = CurrentLangModule();
  if (!module) return;
  // A dialog without a caption in the module keeps the caption it already has.
  if (const LangDialog* d = module->Dialog(dialogId); d && !d->caption.empty()) {
    dialog->setWindowTitle(QString::fromStdString(d->caption));
  }
}

QKeySequence AcceleratorSequence(const LangAccelerator& accel) {
  return QKeySequence(QString::fromStdString(accel.Sequence()));
}

QString NameFilter(const QString& description, const QString& patterns) {
  QString text = description.trimmed();
  if (text.endsWith(QLatin1Char(')'))) {
    const int open = text.lastIndexOf(QLatin1Char('('));
    // The check open > 0 keeps a description that is nothing but a bracketed list, such as
    // "(*.txt)", whole.
    if (open > 0) text = text.left(open).trimmed();
  }
  QString list = patterns;
  list.replace(QLatin1Char(';'), QLatin1Char(' '));
  // "Kuvat" with "*.png; *.jpg" has its semicolon turned into a space, and simplified() squeezes
  // the doubled space, giving "Kuvat (*.png *.jpg)".
  return text + QStringLiteral(" (") + list.simplified() + QLatin1Char(')');
}

int AcceleratorCommand(int tableId, const QKeyEvent& key) {
  const auto module = CurrentLangModule();
  const LangAcceleratorTable* table = module ? module->Accelerators(tableId) : nullptr;
  if (!table || key.key() == Qt::Key_unknown) return 0;
  // The keypad bit is dropped so keypad Enter or digits match accelerators written for the plain
  // keys.
  const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
  const QKeySequence pressed(QKeyCombination(mods, static_cast<Qt::Key>(key.key())));
  for (const LangAccelerator& a : table->entries) {
    // The first exactly matching entry in table order wins.
    if (AcceleratorSequence(a).matches(pressed) == QKeySequence::ExactMatch) return a.commandId;
  }
  return 0;
}

QString MenuTextWithoutKey(const QString& text) {
  const int tab = text.indexOf(QLatin1Char('\t'));
  return tab < 0 ? text : text.left(tab);
}

namespace {

void AddItems(QMenu* into, const std::vector<LangMenuItem>& items, const ActionMaker& makeAction) {
  for (const LangMenuItem& item : items) {
    switch (item.kind) {
      case LangMenuItem::Kind::Separator: into->addSeparator(); break;
      case LangMenuItem::Kind::Popup: {
        QMenu* sub = into->addMenu(QString::fromStdString(item.text));
        AddItems(sub, item.items, makeAction);
        break;
      }
      case LangMenuItem::Kind::Command:
        into->addAction(makeAction(item.commandId, MenuTextWithoutKey(QString::fromStdString(item.text)), into));
        break;
    }
  }
}

}  // namespace

void BuildMenuBar(QMenuBar* bar, const LangMenu& menu, const ActionMaker& makeAction) {
  for (const LangMenuItem& item : menu.items) {
    if (item.kind == LangMenuItem::Kind::Popup) {
      QMenu* popup = bar->addMenu(QString::fromStdString(item.text));
      AddItems(popup, item.items, makeAction);
    } else if (item.kind == LangMenuItem::Kind::Command) {
      // Top-level separators are dropped. Top-level commands go on the bar itself, with no menu to
      // hold them.
      bar->addAction(makeAction(item.commandId, MenuTextWithoutKey(QString::fromStdString(item.text)), nullptr));
    }
  }
}

}  // namespace rv
