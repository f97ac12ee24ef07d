/*
 * Rewrites the size and date columns of Qt's file dialog list in the program's default locale.
 * FileDialogWatcher, installed as an event filter on the whole application, sees every Show event;
 * when a QFileDialog without a proxy model is shown, it gets a FinnishFileList, an identity proxy
 * over the dialog's file model that answers only the display text of those two columns itself and
 * passes everything else through.
 */
#include "ui/app/toolkit_translation_file_dialog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace rv {

namespace {

// The columns of Qt's file model.
constexpr int kSizeColumn = 1;
constexpr int kTimeColumn = 3;

// "1 tavu", "435 tavua", "42,5 kt", "5,1 Mt".
QString FileSizeText(qint64 bytes) {
  // A default-constructed QLocale is the default set with QLocale::setDefault, so the text follows
  // the program's locale rather than the environment's.
  const QLocale locale;
  // Below 1024 the exact count is written with a singular or plural word, so 1023 stays in bytes;
  // from 1024 up, formattedDataSize divides by powers of 1024 and keeps one decimal.
  if (bytes < 1024) return QStringLiteral("%1 %2").arg(locale.toString(bytes), bytes == 1 ? QStringLiteral("tavu") : QStringLiteral("tavua"));
  return locale.formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// "14.12.2026 5.09".
QString FileTimeText(const QDateTime& time) { return QLocale().toString(time, QLocale::ShortFormat); }

class FinnishFileList : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // The cast fails, and every role passes through unchanged, when the source is not a
    // QFileSystemModel; other roles, such as sorting data, are left as Qt gives them.
    if (files && role == Qt::DisplayRole && (index.column() == kSizeColumn || index.column() == kTimeColumn)) {
      const QModelIndex source = mapToSource(index);
      if (index.column() == kTimeColumn) return FileTimeText(files->lastModified(source));
      // Folders keep an empty size cell.
      return files->isDir(source) ? QString() : FileSizeText(files->size(source));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// Gives each file dialog its Finnish list as it is first shown, whoever made the dialog.
class FileDialogWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      // A dialog that already has a proxy model keeps it, and a later Show of the same dialog
      // finds ours and adds nothing.
      if (auto* dialog = qobject_cast<QFileDialog*>(watched); dialog && !dialog->proxyModel()) {
        dialog->setProxyModel(new FinnishFileList(dialog));
      }
    }
    // False lets the Show event go on to the dialog as usual.
    return false;
  }
};

}  // namespace

// The watcher is a child of `app` and lives as long as it; filtering on the application reaches
// events of every object.
void ShowFileDialogListsInFinnish(QCoreApplication& app) { app.installEventFilter(new FileDialogWatcher(&app)); }

}  // namespace rv
