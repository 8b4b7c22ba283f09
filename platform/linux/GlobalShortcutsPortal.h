// The desktop's global-shortcuts portal (org.freedesktop.portal.GlobalShortcuts on the
// session bus, offered by KDE Plasma and recent GNOME): a session is created, the program's
// action is bound with the user's key as the preferred trigger (the desktop may ask the user
// to confirm or pick another), and a press arrives as the Activated signal. Works the same
// for Wayland and X11 sessions, with whatever window has the focus.
#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <cstdint>
#include <functional>

class TGlobalShortcutsPortal : public QObject {
  Q_OBJECT
 public:
  explicit TGlobalShortcutsPortal(QDBusConnection bus, QObject* parent = nullptr);
  ~TGlobalShortcutsPortal() override;

  // Asks, without waiting, whether the bus offers the portal's GlobalShortcuts interface (a
  // portal that is not running is not started for it); done gets the answer on context's
  // thread, within kProbeTimeoutMs, unless context is gone by then.
  static constexpr int kProbeTimeoutMs = 2000;
  static void Probe(const QDBusConnection& bus, QObject* context, std::function<void(bool)> done);

  // Creates a session (once) and binds the action; the outcome arrives through Bound. An
  // empty trigger leaves the key to the desktop's settings.
  void Bind(const QString& id, const QString& description, const QString& preferredTrigger);
  // Closes the session: the desktop drops the binding.
  void Close();
  bool HasSession() const { return !FSession.isEmpty(); }

 signals:
  void Bound(bool ok, const QString& why);
  void Activated(const QString& id);

 private slots:
  void OnActivated(const QDBusMessage& message);

 private:
  using TResponse = std::function<void(uint32_t response, const QVariantMap& results)>;
  // Calls a portal method that answers through a Request object's Response signal.
  void CallWithRequest(const QString& method, QList<QVariant> args, QVariantMap options,
                       int timeoutMs, TResponse onResponse);
  void BindInSession(const QString& id, const QString& description, const QString& trigger);

  QDBusConnection FBus;
  QString FSession;
  bool FCreating = false;
  // The binding asked for last; a session still being made binds it when it arrives.
  bool FWanted = false;
  QString FWantId;
  QString FWantDescription;
  QString FWantTrigger;
  uint32_t FToken = 0;
};

// The portal's form of a key ("F2", "CTRL+SHIFT+a", "LOGO+F2") from the Windows modifier
// bits and virtual-key code; empty when the key has no such form.
QString PortalTrigger(uint32_t modifiers, uint32_t vk);
