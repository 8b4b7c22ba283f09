// A stand-in for the desktop's tray on a test session bus, and the tray's side of the calls
// a tray makes on an item.
//
//   tray_host watch LOG READY
//     owns org.kde.StatusNotifierWatcher and serves /StatusNotifierWatcher with the interface
//     as KDE's tray and GNOME's AppIndicator extension do: RegisterStatusNotifierItem(s) and
//     RegisterStatusNotifierHost(s); the properties RegisteredStatusNotifierItems (as),
//     IsStatusNotifierHostRegistered (b, always true: a host is there) and ProtocolVersion (i);
//     the signals StatusNotifierItemRegistered(s), StatusNotifierItemUnregistered(s) and
//     StatusNotifierHostRegistered. (The StatusNotifierItem specification,
//     specifications.freedesktop.org/status-notifier-item/latest/status-notifier-watcher.html,
//     under KDE's name org.kde.StatusNotifierWatcher as in its published interface file
//     StatusNotifierWatcher.xml.) Logs "REGISTER <service>" for every registration (the
//     caller's unique name when it passes an object path) and "UNREGISTER <service>" when a
//     registered item leaves the bus; writes "ready" to READY once it owns the name.
//   tray_host layout SERVICE
//     prints the labels of the item's menu, one a line, as a tray reads them before it shows
//     the menu: the item's Menu property (org.kde.StatusNotifierItem at /StatusNotifierItem),
//     then com.canonical.dbusmenu GetLayout(parentId 0, recursionDepth -1, propertyNames []) on
//     that path, whose answer is (u revision, (i id, a{sv} properties, av children)) with each
//     child a variant of the same structure (libdbusmenu's com.canonical.dbusmenu.xml).
//   tray_host click SERVICE LABEL
//     clicks the menu entry with that label: Event(i id, s "clicked", v data, u timestamp).
//   tray_host activate SERVICE
//     a click on the icon: org.kde.StatusNotifierItem Activate(i x, i y).
//   tray_host tooltip SERVICE
//     prints the title of the item's ToolTip property, (s icon name, a(iiay) icon pixmaps,
//     s title, s description).
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QFile>
#include <QStringList>
#include <cstdio>

namespace {

const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString kMenuInterface = QStringLiteral("com.canonical.dbusmenu");

}  // namespace

class TWatcher : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
  Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
  Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
  Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
 public:
  TWatcher(QDBusConnection bus, QString log)
      : FBus(bus),
        FLog(std::move(log)),
        FGone(new QDBusServiceWatcher({}, bus, QDBusServiceWatcher::WatchForUnregistration, this)) {
    connect(FGone, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& name) {
      FGone->removeWatchedService(name);
      FItems.removeAll(name);
      Log("UNREGISTER " + name);
      emit StatusNotifierItemUnregistered(name);
    });
  }
  QStringList RegisteredStatusNotifierItems() const { return FItems; }
  bool IsStatusNotifierHostRegistered() const { return true; }
  int ProtocolVersion() const { return 0; }

 public slots:
  void RegisterStatusNotifierItem(const QString& service, const QDBusMessage& msg) {
    const QString name = service.startsWith('/') ? msg.service() : service;
    if (!FItems.contains(name)) FItems << name;
    FGone->addWatchedService(name);
    Log("REGISTER " + name);
    emit StatusNotifierItemRegistered(name);
  }
  void RegisterStatusNotifierHost(const QString&) { emit StatusNotifierHostRegistered(); }

 signals:
  void StatusNotifierItemRegistered(const QString& service);
  void StatusNotifierItemUnregistered(const QString& service);
  void StatusNotifierHostRegistered();

 private:
  void Log(const QString& line) {
    QFile f(FLog);
    if (f.open(QIODevice::Append | QIODevice::Text)) f.write((line + "\n").toUtf8());
  }

  QDBusConnection FBus;
  QString FLog;
  QDBusServiceWatcher* FGone;
  QStringList FItems;
};

namespace {

QDBusMessage Call(const QString& service, const QString& path, const QString& iface,
                  const QString& method, const QVariantList& args) {
  QDBusMessage call = QDBusMessage::createMethodCall(service, path, iface, method);
  call.setArguments(args);
  QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
  if (reply.type() == QDBusMessage::ErrorMessage) {
    std::fprintf(stderr, "tray_host: %s %s: %s\n", qPrintable(method),
                 qPrintable(reply.errorName()), qPrintable(reply.errorMessage()));
    std::exit(1);
  }
  return reply;
}

QVariant ItemProperty(const QString& service, const QString& name) {
  const QDBusMessage reply =
      Call(service, kItemPath, "org.freedesktop.DBus.Properties", "Get", {kItemInterface, name});
  return reply.arguments().value(0).value<QDBusVariant>().variant();
}

// One (ia{sv}av) entry of the layout and its children: "id<TAB>label" of each below the root.
void ReadEntry(const QDBusArgument& arg, QList<QPair<int, QString>>& out, bool root) {
  int id = 0;
  QVariantMap props;
  arg.beginStructure();
  arg >> id >> props;
  if (!root) out << qMakePair(id, props.value("label").toString());
  arg.beginArray();
  while (!arg.atEnd()) {
    QDBusVariant child;
    arg >> child;
    ReadEntry(child.variant().value<QDBusArgument>(), out, false);
  }
  arg.endArray();
  arg.endStructure();
}

QList<QPair<int, QString>> MenuEntries(const QString& service, QString& menuPath) {
  menuPath = ItemProperty(service, "Menu").value<QDBusObjectPath>().path();
  const QDBusMessage reply =
      Call(service, menuPath, kMenuInterface, "GetLayout", {0, -1, QStringList()});
  QList<QPair<int, QString>> entries;
  ReadEntry(reply.arguments().value(1).value<QDBusArgument>(), entries, true);
  return entries;
}

int Client(const QStringList& a) {
  const QString& command = a[1];
  const QString& service = a[2];
  if (command == "layout" && a.size() == 3) {
    QString path;
    for (const auto& [id, label] : MenuEntries(service, path))
      std::printf("%s\n", qPrintable(label));
    return 0;
  }
  if (command == "click" && a.size() == 4) {
    QString path;
    for (const auto& [id, label] : MenuEntries(service, path)) {
      if (label != a[3]) continue;
      Call(service, path, kMenuInterface, "Event",
           {id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
      return 0;
    }
    std::fprintf(stderr, "tray_host: no menu entry %s\n", qPrintable(a[3]));
    return 1;
  }
  if (command == "activate" && a.size() == 3) {
    Call(service, kItemPath, kItemInterface, "Activate", {0, 0});
    return 0;
  }
  if (command == "tooltip" && a.size() == 3) {
    const QDBusArgument tip = ItemProperty(service, "ToolTip").value<QDBusArgument>();
    QString icon, title, description;
    tip.beginStructure();
    tip >> icon;
    tip.beginArray();
    while (!tip.atEnd()) {
      int w = 0, h = 0;
      QByteArray data;
      tip.beginStructure();
      tip >> w >> h >> data;
      tip.endStructure();
    }
    tip.endArray();
    tip >> title >> description;
    tip.endStructure();
    std::printf("%s\n", qPrintable(title));
    return 0;
  }
  std::fprintf(stderr, "tray_host: unknown command\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList a = app.arguments();
  if (a.size() == 4 && a[1] == "watch") {
    QDBusConnection bus = QDBusConnection::sessionBus();
    TWatcher watcher(bus, a[2]);
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(kWatcherService)) {
      std::fprintf(stderr, "tray_host: %s\n", qPrintable(bus.lastError().message()));
      return 1;
    }
    QFile ready(a[3]);
    if (ready.open(QIODevice::WriteOnly)) ready.write("ready\n");
    ready.close();
    return app.exec();
  }
  if (a.size() >= 3) return Client(a);
  std::fprintf(stderr,
               "usage: tray_host watch LOG READY | layout SERVICE | click SERVICE LABEL |"
               " activate SERVICE | tooltip SERVICE\n");
  return 2;
}

#include "TrayHost.moc"
