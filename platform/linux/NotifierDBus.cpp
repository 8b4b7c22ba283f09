// Desktop notifications on Linux: the Notify call of org.freedesktop.Notifications on the
// session bus, sent without waiting; a failure (no bus, no service) is logged when the
// answer arrives.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

#include "platform/Notifier.h"
#include "platform/linux/SessionBus.h"

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr int kExpireDefault = -1;  // the service's own display time

void LogFailure(const QString& what) {
  std::fprintf(stderr, "quovix: desktop notification not shown: %s\n", qPrintable(what));
}

class TNotifierDBus : public INotifier {
 public:
  void Notify(const std::string& summary, const std::string& body) override {
    if (!SessionBusConfigured()) {
      // Told once: every alert would say the same.
      if (!FNoBusLogged) LogFailure(QStringLiteral("no session bus"));
      FNoBusLogged = true;
      return;
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
      LogFailure(QStringLiteral("no session bus (%1)").arg(bus.lastError().message()));
      return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                       QLatin1String(kService), QStringLiteral("Notify"));
    call << QStringLiteral("Quovix") << 0u << QStringLiteral("quovix")
         << QString::fromStdString(summary) << QString::fromStdString(body) << QStringList()
         << QVariantMap() << kExpireDefault;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call));
    QObject::connect(
        watcher, &QDBusPendingCallWatcher::finished, watcher, [](QDBusPendingCallWatcher* w) {
          QDBusPendingReply<uint> reply = *w;
          if (reply.isError())
            LogFailure(reply.error().name() + QStringLiteral(": ") + reply.error().message());
          w->deleteLater();
        });
  }

 private:
  bool FNoBusLogged = false;
};

}  // namespace

std::unique_ptr<INotifier> CreateNotifier() {
  return std::make_unique<TNotifierDBus>();
}
