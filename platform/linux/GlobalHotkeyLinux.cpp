// The global hotkey of a Linux desktop: through the global-shortcuts portal where the
// session bus offers it (the only way on a Wayland session, where an X grab through XWayland
// fires only while an X window has the focus), else by the X key grab. The portal is asked
// first, without waiting on it (a key registered meanwhile waits for the answer); the grab is
// taken only when the portal is missing or refuses, and the portal's session is closed before
// that, so one press never fires twice.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/GlobalHotkey.h"
#include "platform/linux/GlobalShortcutsPortal.h"
#include "platform/linux/SessionBus.h"

namespace {

class TGlobalHotkeyLinux : public IGlobalHotkey {
 public:
  TGlobalHotkeyLinux(const std::string& id, const std::string& description)
      : FId(QString::fromStdString(id)),
        FDescription(QString::fromStdString(description)),
        FGrab(CreateGlobalHotkey()) {
    FGrab->SetHandler([this](uint32_t vk) {
      if (FHandler) FHandler(vk);
    });
    // Without a session bus there is no portal; asking for one would start a bus.
    if (!SessionBusConfigured()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    FProbe = std::make_unique<QObject>();
    TGlobalShortcutsPortal::Probe(bus, FProbe.get(), [this, bus](bool available) {
      FProbe.release()->deleteLater();  // inside its own slot
      if (available) {
        FPortal = std::make_unique<TGlobalShortcutsPortal>(bus);
        QObject::connect(FPortal.get(), &TGlobalShortcutsPortal::Bound, FPortal.get(),
                         [this](bool ok, const QString& why) { OnBound(ok, why); });
        QObject::connect(FPortal.get(), &TGlobalShortcutsPortal::Activated, FPortal.get(),
                         [this](const QString& shortcut) {
                           if (FState == TState::Portal && shortcut == FId && FHandler)
                             FHandler(FVk);
                         });
      }
      if (FState == TState::Waiting) Take();
    });
  }

  bool Register(uint32_t modifiers, uint32_t vk) override {
    Unregister();
    if (modifiers + vk == 0) return false;
    FModifiers = modifiers;
    FVk = vk;
    if (FProbe) {
      FState = TState::Waiting;  // taken when the portal's answer is in
      return true;
    }
    return Take();
  }

  void Unregister() override {
    if (FPortal) FPortal->Close();
    FGrab->Unregister();
    FState = TState::None;
  }

  void SetHandler(Handler handler) override { FHandler = std::move(handler); }

 private:
  enum class TState { None, Waiting, Binding, Portal, Grab };

  // Binds the key through the portal when there is one, else grabs it.
  bool Take() {
    if (FPortal) {
      FState = TState::Binding;
      FPortal->Bind(FId, FDescription, PortalTrigger(FModifiers, FVk));
      return true;
    }
    FState = TState::Grab;
    if (!FGrab->Register(FModifiers, FVk)) {
      qWarning("the key of \"%s\" could not be grabbed", qPrintable(FId));
      return false;
    }
    return true;
  }

  void OnBound(bool ok, const QString& why) {
    if (FState != TState::Binding) return;
    if (ok) {
      FState = TState::Portal;
      return;
    }
    // The desktop has the portal but will not bind (no implementation behind it, or the
    // user said no): the X grab from now on, and the portal is not asked again.
    qInfo("global shortcuts portal refused \"%s\" (%s); using the X key grab", qPrintable(FId),
          qPrintable(why));
    FPortal->Close();
    FPortal.reset();
    FState = TState::Grab;
    FGrab->Register(FModifiers, FVk);
  }

  QString FId;
  QString FDescription;
  std::unique_ptr<IGlobalHotkey> FGrab;
  std::unique_ptr<TGlobalShortcutsPortal> FPortal;
  std::unique_ptr<QObject> FProbe;  // while the portal's answer is awaited
  TState FState = TState::None;
  uint32_t FModifiers = 0;
  uint32_t FVk = 0;
  Handler FHandler;
};

}  // namespace

std::unique_ptr<IGlobalHotkey> CreateGlobalHotkey(const std::string& actionId,
                                                  const std::string& description) {
  return std::make_unique<TGlobalHotkeyLinux>(actionId, description);
}
