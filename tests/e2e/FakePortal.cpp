// A stand-in for the desktop's global-shortcuts portal on a test session bus: owns
// org.freedesktop.portal.Desktop and answers the GlobalShortcuts calls the program makes
// (CreateSession, BindShortcuts, the version property, a session's Close) the way the portal
// does, through Request objects' Response signals. The test makes it press a shortcut with
//   dbus-send --session --dest=org.freedesktop.portal.Desktop /org/quovix/test
//     org.quovix.Test.Activate string:ID   (one command line)
// which emits Activated for every session that bound ID.
//
// usage: fake_portal ok|refuse|silent LOG_FILE
//   refuse answers BindShortcuts with response 2 (the user said no); silent never answers the
//   version property (logged "GET <unix-ns>" when asked), as a hung portal.
// The log gets "SESSION <path>", "BIND <id> <preferred trigger> <description>",
// "ACTIVATE <id> <session>" and "CLOSE <path>" lines.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QFile>
#include <QMap>
#include <QTimer>
#include <cstdio>

namespace {

const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

class TFakePortal : public QDBusVirtualObject {
 public:
  TFakePortal(QString mode, QString log)
      : FRefuse(mode == "refuse"), FSilent(mode == "silent"), FLog(std::move(log)) {}

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& msg, const QDBusConnection& bus) override {
    const QString member = msg.member();
    const QList<QVariant> args = msg.arguments();
    if (msg.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == "Get") {
      if (FSilent) {
        Log("GET " + QString::number(QDateTime::currentMSecsSinceEpoch() * 1000000));
        msg.setDelayedReply(true);  // and never sent
        return true;
      }
      if (args.value(0).toString() == QLatin1String("org.freedesktop.portal.GlobalShortcuts")) {
        bus.send(msg.createReply(QVariant::fromValue(QDBusVariant(uint(1)))));
      } else {
        bus.send(msg.createErrorReply(QDBusError::UnknownProperty, "no such property"));
      }
      return true;
    }
    if (member == "CreateSession") {
      const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
      const QString session = kPath + "/session/" + Sender(msg) + "/" +
                              options.value("session_handle_token").toString();
      FSessions.insert(session, {});
      Log("SESSION " + session);
      Respond(msg, bus, options, 0, {{"session_handle", session}});
      return true;
    }
    if (member == "BindShortcuts") {
      const QString session = qdbus_cast<QDBusObjectPath>(args.value(0)).path();
      const QDBusArgument list = args.value(1).value<QDBusArgument>();
      const QVariantMap options = qdbus_cast<QVariantMap>(args.value(3));
      QStringList ids;
      list.beginArray();
      while (!list.atEnd()) {
        QString id;
        QVariantMap props;
        list.beginStructure();
        list >> id >> props;
        list.endStructure();
        ids << id;
        Log("BIND " + id + " " + props.value("preferred_trigger").toString() + " " +
            props.value("description").toString());
      }
      list.endArray();
      if (!FSessions.contains(session)) {
        bus.send(msg.createErrorReply(QDBusError::InvalidArgs, "unknown session"));
        return true;
      }
      if (!FRefuse) FSessions[session] = ids;
      Respond(msg, bus, options, FRefuse ? 2 : 0, {});
      return true;
    }
    if (member == "Close" && FSessions.contains(msg.path())) {
      FSessions.remove(msg.path());
      Log("CLOSE " + msg.path());
      bus.send(msg.createReply());
      return true;
    }
    if (member == "Activate") {
      const QString id = args.value(0).toString();
      for (auto it = FSessions.begin(); it != FSessions.end(); ++it) {
        if (!it.value().contains(id)) continue;
        Log("ACTIVATE " + id + " " + it.key());
        QDBusMessage sig = QDBusMessage::createSignal(
            kPath, "org.freedesktop.portal.GlobalShortcuts", "Activated");
        sig << QVariant::fromValue(QDBusObjectPath(it.key())) << id
            << quint64(QDateTime::currentMSecsSinceEpoch()) << QVariantMap();
        bus.send(sig);
      }
      bus.send(msg.createReply());
      return true;
    }
    bus.send(msg.createErrorReply(QDBusError::UnknownMethod, member));
    return true;
  }

 private:
  static QString Sender(const QDBusMessage& msg) { return msg.service().mid(1).replace('.', '_'); }

  // The call's answer is the request's path; the outcome follows as its Response signal.
  void Respond(const QDBusMessage& msg, const QDBusConnection& bus, const QVariantMap& options,
               uint response, const QVariantMap& results) {
    const QString request =
        kPath + "/request/" + Sender(msg) + "/" + options.value("handle_token").toString();
    bus.send(msg.createReply(QVariant::fromValue(QDBusObjectPath(request))));
    QDBusConnection conn = bus;
    QTimer::singleShot(20, [conn, request, response, results]() mutable {
      QDBusMessage sig =
          QDBusMessage::createSignal(request, "org.freedesktop.portal.Request", "Response");
      sig << response << results;
      conn.send(sig);
    });
  }

  void Log(const QString& line) {
    QFile f(FLog);
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + "\n").toUtf8());
  }

  bool FRefuse;
  bool FSilent;
  QString FLog;
  QMap<QString, QStringList> FSessions;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: fake_portal ok|refuse|silent LOG_FILE\n");
    return 2;
  }
  QDBusConnection bus = QDBusConnection::sessionBus();
  TFakePortal portal(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
  if (!bus.registerVirtualObject(kPath, &portal, QDBusConnection::SubPath) ||
      !bus.registerVirtualObject("/org/quovix/test", &portal) ||
      !bus.registerService("org.freedesktop.portal.Desktop")) {
    std::fprintf(stderr, "fake_portal: %s\n", qPrintable(bus.lastError().message()));
    return 1;
  }
  return app.exec();
}
