#include "ui/access/desktop_reader_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

#include "core/log/log.h"
#include "core/settings/setting_access.h"
#include "core/settings/setting_handler.h"
#include "core/settings/setting_keys.h"
#include "ui/framework/desktop_reader.h"

namespace rv {
namespace {

const QString kService = QStringLiteral("org.a11y.Bus");
const QString kPath = QStringLiteral("/org/a11y/bus");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kProperty = QStringLiteral("ScreenReaderEnabled");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");

}  // namespace

void CDesktopReaderWatch::Start() {
  // The settings are established and the bus is asked once the program is running; the start
  // does not wait for the bus.
  QTimer::singleShot(0, this, [this] {
    mode_ = ParseScreenReaderMode(GetSettingText(Settings(), setting::kScreenReader));
    Apply();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return;
    bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kStatus << kProperty;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
      QDBusPendingReply<QDBusVariant> reply = *call;
      if (reply.isValid()) {
        running_ = reply.value().variant().toBool();
        Apply();
      }
      call->deleteLater();
    });
  });
}

void CDesktopReaderWatch::OnPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
  if (interface != kStatus || !changed.contains(kProperty)) return;
  running_ = changed.value(kProperty).toBool();
  Apply();
}

void CDesktopReaderWatch::Apply() {
  const bool desktop = DesktopReaderSpeaksControls(mode_, running_);
  if (desktop != DesktopReaderSpeaks()) {
    LogLine("The desktop's screen reader %s the controls", desktop ? "speaks" : "no longer speaks");
  }
  SetDesktopReaderSpeaks(desktop);
}

}  // namespace rv
