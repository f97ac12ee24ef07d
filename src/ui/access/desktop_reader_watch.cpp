#include "ui/access/desktop_reader_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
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
// How long the start waits for the bus's answer.
constexpr int kStartAnswerMs = 1000;

}  // namespace

void CDesktopReaderWatch::Start() {
  // The bus is asked at once, before the first window speaks: a first focus said by both voices
  // is what the watch is for. The answer is awaited briefly; a bus that does not answer counts
  // as no reader. The settings are read again once they are established.
  mode_ = ParseScreenReaderMode(GetSettingText(Settings(), setting::kScreenReader));
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (bus.isConnected()) {
    bus.connect(kService, kPath, kProperties, QStringLiteral("PropertiesChanged"), this,
                SLOT(OnPropertiesChanged(QString, QVariantMap, QStringList)));
    QDBusMessage get = QDBusMessage::createMethodCall(kService, kPath, kProperties, QStringLiteral("Get"));
    get << kStatus << kProperty;
    const QDBusMessage reply = bus.call(get, QDBus::Block, kStartAnswerMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
      running_ = qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toBool();
    }
  }
  Apply();
  QTimer::singleShot(0, this, [this] {
    mode_ = ParseScreenReaderMode(GetSettingText(Settings(), setting::kScreenReader));
    Apply();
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
