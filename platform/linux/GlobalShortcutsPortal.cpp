#include "platform/linux/GlobalShortcutsPortal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>
#include <utility>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
constexpr int kCreateTimeoutMs = 5000;
// Binding may wait on the user's answer in the desktop's dialog.
constexpr int kBindTimeoutMs = 120000;

struct TPortalShortcut {
  QString Id;
  QVariantMap Properties;
};

QDBusArgument& operator<<(QDBusArgument& arg, const TPortalShortcut& s) {
  arg.beginStructure();
  arg << s.Id << s.Properties;
  arg.endStructure();
  return arg;
}

const QDBusArgument& operator>>(const QDBusArgument& arg, TPortalShortcut& s) {
  arg.beginStructure();
  arg >> s.Id >> s.Properties;
  arg.endStructure();
  return arg;
}

// One pending request: waits for its Response signal, or gives up after a time.
class TPortalRequest : public QObject {
  Q_OBJECT
 public:
  using TDone = std::function<void(uint32_t, const QVariantMap&)>;
  TPortalRequest(QDBusConnection bus, TDone done, int timeoutMs, QObject* parent)
      : QObject(parent), FBus(std::move(bus)), FDone(std::move(done)) {
    QTimer::singleShot(timeoutMs, this, [this] { Finish(2, {{"error", "no answer"}}); });
  }
  ~TPortalRequest() override { Unwatch(); }

  void Watch(const QString& path) {
    if (path == FPath) return;
    Unwatch();
    FPath = path;
    FBus.connect(kService, FPath, kRequestInterface, QStringLiteral("Response"), this,
                 SLOT(OnResponse(uint, QVariantMap)));
  }
  void Finish(uint32_t response, const QVariantMap& results) {
    if (!FDone) return;
    TDone done = std::move(FDone);
    FDone = nullptr;
    deleteLater();
    done(response, results);
  }

 public slots:
  void OnResponse(uint response, const QVariantMap& results) { Finish(response, results); }

 private:
  void Unwatch() {
    if (FPath.isEmpty()) return;
    FBus.disconnect(kService, FPath, kRequestInterface, QStringLiteral("Response"), this,
                    SLOT(OnResponse(uint, QVariantMap)));
    FPath.clear();
  }
  QDBusConnection FBus;
  TDone FDone;
  QString FPath;
};

}  // namespace

Q_DECLARE_METATYPE(TPortalShortcut)

QString PortalTrigger(uint32_t modifiers, uint32_t vk) {
  QString key;
  if (vk >= 112 && vk <= 123) {
    key = QStringLiteral("F%1").arg(vk - 111);
  } else if ((vk >= 0x41 && vk <= 0x5A) || (vk >= 0x30 && vk <= 0x39)) {
    key = QChar(static_cast<char16_t>(vk)).toLower();
  } else {
    return {};
  }
  QString t;
  if (modifiers & 2) t += QStringLiteral("CTRL+");
  if (modifiers & 1) t += QStringLiteral("ALT+");
  if (modifiers & 4) t += QStringLiteral("SHIFT+");
  if (modifiers & 8) t += QStringLiteral("LOGO+");
  return t + key;
}

TGlobalShortcutsPortal::TGlobalShortcutsPortal(QDBusConnection bus, QObject* parent)
    : QObject(parent), FBus(std::move(bus)) {
  qDBusRegisterMetaType<TPortalShortcut>();
  qDBusRegisterMetaType<QList<TPortalShortcut>>();
  FBus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
               SLOT(OnActivated(QDBusMessage)));
}

TGlobalShortcutsPortal::~TGlobalShortcutsPortal() {
  Close();
}

void TGlobalShortcutsPortal::Probe(const QDBusConnection& bus, QObject* context,
                                   std::function<void(bool)> done) {
  if (!bus.isConnected()) {
    QTimer::singleShot(0, context, [done = std::move(done)] { done(false); });
    return;
  }
  // The interface answers its version property only where the desktop implements it.
  QDBusMessage get = QDBusMessage::createMethodCall(
      kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("version");
  get.setAutoStartService(false);
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, kProbeTimeoutMs), context);
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                   [done = std::move(done)](QDBusPendingCallWatcher* w) {
                     w->deleteLater();
                     done(w->reply().type() == QDBusMessage::ReplyMessage);
                   });
}

void TGlobalShortcutsPortal::CallWithRequest(const QString& method, QList<QVariant> args,
                                             QVariantMap options, int timeoutMs,
                                             TResponse onResponse) {
  const QString token =
      QStringLiteral("quovix%1_%2").arg(++FToken).arg(QRandomGenerator::global()->generate());
  options.insert(QStringLiteral("handle_token"), token);
  auto* request = new TPortalRequest(FBus, std::move(onResponse), timeoutMs, this);
  // The request's path is known before the call, so its answer cannot be missed.
  QString sender = FBus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  request->Watch(kPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token);

  QDBusMessage msg = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
  args.append(options);
  msg.setArguments(args);
  auto* watcher = new QDBusPendingCallWatcher(FBus.asyncCall(msg, kCreateTimeoutMs), this);
  QPointer<TPortalRequest> guard(request);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [guard, method](QDBusPendingCallWatcher* w) {
            w->deleteLater();
            if (!guard) return;
            QDBusMessage reply = w->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
              const QString why = method + QStringLiteral(": ") + reply.errorMessage();
              guard->Finish(2, {{QStringLiteral("error"), why}});
              return;
            }
            guard->Watch(qdbus_cast<QDBusObjectPath>(reply.arguments().first()).path());
          });
}

void TGlobalShortcutsPortal::Bind(const QString& id, const QString& description,
                                  const QString& preferredTrigger) {
  FWanted = true;
  FWantId = id;
  FWantDescription = description;
  FWantTrigger = preferredTrigger;
  if (!FSession.isEmpty()) {
    BindInSession(id, description, preferredTrigger);
    return;
  }
  if (FCreating) return;  // the session under way binds the latest request
  FCreating = true;
  QVariantMap options{{QStringLiteral("session_handle_token"),
                       QStringLiteral("quovix%1").arg(QRandomGenerator::global()->generate())}};
  QPointer<TGlobalShortcutsPortal> self(this);
  CallWithRequest(
      QStringLiteral("CreateSession"), {}, options, kCreateTimeoutMs,
      [self](uint32_t response, const QVariantMap& results) {
        if (!self) return;
        self->FCreating = false;
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        QString session = handle.toString();
        if (session.isEmpty() && handle.canConvert<QDBusObjectPath>())
          session = handle.value<QDBusObjectPath>().path();
        if (response != 0 || session.isEmpty()) {
          if (self->FWanted)
            emit self->Bound(
                false,
                QStringLiteral("CreateSession: ") +
                    results.value(QStringLiteral("error"), QStringLiteral("refused")).toString());
          return;
        }
        self->FSession = session;
        if (!self->FWanted) {
          self->Close();  // closed while the session was being made
          return;
        }
        self->BindInSession(self->FWantId, self->FWantDescription, self->FWantTrigger);
      });
}

void TGlobalShortcutsPortal::BindInSession(const QString& id, const QString& description,
                                           const QString& trigger) {
  TPortalShortcut shortcut{id, {{QStringLiteral("description"), description}}};
  if (!trigger.isEmpty()) shortcut.Properties.insert(QStringLiteral("preferred_trigger"), trigger);
  QList<TPortalShortcut> list{shortcut};
  QList<QVariant> args{QVariant::fromValue(QDBusObjectPath(FSession)), QVariant::fromValue(list),
                       QString()};
  QPointer<TGlobalShortcutsPortal> self(this);
  CallWithRequest(
      QStringLiteral("BindShortcuts"), args, {}, kBindTimeoutMs,
      [self, id](uint32_t response, const QVariantMap& results) {
        if (!self) return;
        if (response != 0) {
          emit self->Bound(
              false,
              QStringLiteral("BindShortcuts: ") +
                  results.value(QStringLiteral("error"), QStringLiteral("refused")).toString());
          return;
        }
        emit self->Bound(true, QString());
      });
}

void TGlobalShortcutsPortal::Close() {
  FWanted = false;
  if (FSession.isEmpty()) return;
  FBus.call(QDBusMessage::createMethodCall(kService, FSession, kSessionInterface,
                                           QStringLiteral("Close")),
            QDBus::NoBlock);
  FSession.clear();
}

void TGlobalShortcutsPortal::OnActivated(const QDBusMessage& message) {
  const QList<QVariant> args = message.arguments();
  if (args.size() < 2 || FSession.isEmpty()) return;
  QString session = qdbus_cast<QDBusObjectPath>(args.at(0)).path();
  if (session.isEmpty()) session = args.at(0).toString();
  if (session != FSession) return;
  emit Activated(args.at(1).toString());
}

#include "GlobalShortcutsPortal.moc"
