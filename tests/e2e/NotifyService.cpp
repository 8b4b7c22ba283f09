// A desktop notification service for the end-to-end tests: owns
// org.freedesktop.Notifications on the session bus and appends one line per Notify call
// ("Notify<TAB>app<TAB>summary<TAB>body") to the log file. Writes "ready" to the ready file
// once it owns the name; runs until it is killed.
//
// usage: e2e_notify_service LOG_FILE READY_FILE
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

class TNotifyService : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  explicit TNotifyService(QString logFile) : FLogFile(std::move(logFile)) {}

 public slots:
  uint Notify(const QString& app, uint /*replacesId*/, const QString& /*icon*/,
              const QString& summary, const QString& body, const QStringList& /*actions*/,
              const QVariantMap& /*hints*/, int /*timeout*/) {
    QFile f(FLogFile);
    if (f.open(QIODevice::Append)) {
      f.write(QStringLiteral("Notify\t%1\t%2\t%3\n").arg(app, summary, body).toUtf8());
    }
    return ++FLastId;
  }
  QStringList GetCapabilities() { return {QStringLiteral("body")}; }
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
    vendor = QStringLiteral("quovix-test");
    version = QStringLiteral("1");
    specVersion = QStringLiteral("1.2");
    return QStringLiteral("e2e_notify_service");
  }

 private:
  QString FLogFile;
  uint FLastId = 0;
};

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: e2e_notify_service LOG_FILE READY_FILE\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  TNotifyService service(QString::fromLocal8Bit(argv[1]));
  if (!bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service,
                          QDBusConnection::ExportAllSlots) ||
      !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
    std::fprintf(stderr, "e2e_notify_service: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  QFile ready(QString::fromLocal8Bit(argv[2]));
  if (ready.open(QIODevice::WriteOnly)) ready.write("ready\n");
  ready.close();
  return app.exec();
}

#include "NotifyService.moc"
