// The global hotkey of a Linux desktop: through the global-shortcuts portal where the
// session bus offers it (the only way on a Wayland session, where an X grab through XWayland
// fires only while an X window has the focus), else by the X key grab. The portal is asked
// first; the grab is taken only when the portal is missing or refuses, and the portal's
// session is closed before that, so one press never fires twice.
#include <sys/stat.h>

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/GlobalHotkey.h"
#include "platform/linux/GlobalShortcutsPortal.h"

namespace {

// A session bus to ask: its address is given, or the user's bus sits in the runtime folder.
// Without either, no connection is tried (it could start a bus of its own for the display).
bool SessionBusConfigured() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st {};
  return runtime != nullptr && *runtime == '/' &&
         stat((std::string(runtime) + "/bus").c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

class TGlobalHotkeyLinux : public IGlobalHotkey {
 public:
  TGlobalHotkeyLinux(std::string id, std::string description)
      : FId(QString::fromStdString(id)),
        FDescription(QString::fromStdString(description)),
        FGrab(CreateGlobalHotkey()) {
    FGrab->SetHandler([this](uint32_t vk) {
      if (FHandler) FHandler(vk);
    });
    if (!SessionBusConfigured()) return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!TGlobalShortcutsPortal::Available(bus)) return;
    FPortal = std::make_unique<TGlobalShortcutsPortal>(bus);
    QObject::connect(FPortal.get(), &TGlobalShortcutsPortal::Bound, FPortal.get(),
                     [this](bool ok, const QString& why) { OnBound(ok, why); });
    QObject::connect(FPortal.get(), &TGlobalShortcutsPortal::Activated, FPortal.get(),
                     [this](const QString& id) {
                       if (FState == TState::Portal && id == FId && FHandler) FHandler(FVk);
                     });
  }

  bool Register(uint32_t modifiers, uint32_t vk) override {
    Unregister();
    if (modifiers + vk == 0) return false;
    FModifiers = modifiers;
    FVk = vk;
    if (FPortal) {
      FState = TState::Binding;
      FPortal->Bind(FId, FDescription, PortalTrigger(modifiers, vk));
      return true;
    }
    FState = TState::Grab;
    return FGrab->Register(modifiers, vk);
  }

  void Unregister() override {
    if (FPortal) FPortal->Close();
    FGrab->Unregister();
    FState = TState::None;
  }

  void SetHandler(Handler handler) override { FHandler = std::move(handler); }

 private:
  enum class TState { None, Binding, Portal, Grab };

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
