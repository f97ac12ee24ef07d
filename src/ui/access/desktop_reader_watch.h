// Watches whether the desktop's screen reader runs: AT-SPI's ScreenReaderEnabled on the session
// bus (org.a11y.Bus, /org/a11y/bus, org.a11y.Status), read at the start and followed as it
// changes, and sets DesktopReaderSpeaks() from it and [RVMSAA] ScreenReader. Without a session
// bus the desktop's reader counts as not running.
//
//     static CDesktopReaderWatch watch;
//     watch.Start();   // reads the bus at once, the setting again once the event loop runs
#pragma once

#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include "core/access/screen_reader_mode.h"

namespace rv {

class CDesktopReaderWatch : public QObject {
  Q_OBJECT
 public:
  void Start();
  bool DesktopReaderRunning() const { return running_; }

 private slots:
  void OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);

 private:
  void Apply();

  ScreenReaderMode mode_ = ScreenReaderMode::Auto;
  bool running_ = false;
};

}  // namespace rv
