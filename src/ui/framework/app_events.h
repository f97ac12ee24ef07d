// The program's private window messages as Qt event types, posted with
// QCoreApplication::postEvent to the window that handles them.
#pragma once

#include <QEvent>
#include <QString>

namespace rv {

// A reading view's text has been read to the end (wParam 1 stop, 0 continuous mode).
inline const QEvent::Type kTextFinishedEvent = static_cast<QEvent::Type>(QEvent::User + 1075);
// The end of a long task, for the view that started it.
inline const QEvent::Type kTaskDoneEvent = static_cast<QEvent::Type>(QEvent::User + 1076);
// Main frame: open the command line a second start handed over.
inline const QEvent::Type kOpenHandedFileEvent = static_cast<QEvent::Type>(QEvent::User + 1577);
// Main frame: run a command as if chosen from the menu.
inline const QEvent::Type kPostedCommandEvent = static_cast<QEvent::Type>(QEvent::User + 273);

class RavikaEvent : public QEvent {
 public:
  RavikaEvent(QEvent::Type type, qintptr wParam = 0, qintptr lParam = 0, QString text = QString())
      : QEvent(type), wParam(wParam), lParam(lParam), text(std::move(text)) {}
  qintptr wParam;
  qintptr lParam;
  QString text;
};

}  // namespace rv
