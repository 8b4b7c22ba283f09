// Program entry: one instance per session, then the quote window and the image/style module,
// then the event loop. The process ends from the quote window's close handler.
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/QtEventPump.h"
#include "platform/GlobalHotkey.h"
#include "platform/InstanceLock.h"
#include "platform/ScreenService.h"
#include "platform/WindowFinder.h"
#include "platform/WindowService.h"
#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "rt/RTDate.h"
#include "ui/DM_Image.h"
#include "ui/FrmSysConfig.h"
#include "ui/QtMessageHandler.h"
#include "ui/QuoteWindow.h"
#include "ui/QuovixApplication.h"

namespace {
constexpr char kInstanceLockName[] = "quovix";
constexpr char kAlreadyRunning[] = "当前程序已在运行中，不能重复启动！";

// Connects the settings dialog and the quote window: "设置" and the first-run prompt open
// the dialog, and the dialog's changes reach the window.
void InstallDialogHooks(TFrmMain& frm) {
  TFrmMain::SetShowConfigHandler([] { TFrm_SysConfig::ShowConfig(); });
  SetQuoteWindow(new TQuoteWindowLink<TFrmMain>(frm));  // kept for the whole run
}

// Diagnostics, each off unless its environment variable is 1 at start:
//   QUOVIX_TRACE           prints "FIRST_PAINT <unix-ns>" when the quote window first paints
//                          and "TICK <unix-ns>" after every tick of the refresh timer;
//   QUOVIX_ALWAYS_TRADING  the clock reports 10:00 (today's date), so the window refreshes at
//                          any hour of the day.
bool EnvFlag(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '1' && v[1] == '\0';
}

long long UnixNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class TTradingHoursClock : public TRTClock {
 public:
  TLocalTime LocalNow() const override {
    TLocalTime t = TRTClock::LocalNow();
    t.Hour = 10;
    t.Min = 0;
    return t;
  }
};

class TFirstPaintProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      std::printf("FIRST_PAINT %lld\n", UnixNs());
      std::fflush(stdout);
      watched->removeEventFilter(this);
    }
    return false;
  }
};

void InstallTrace(TFrmMain& frm) {
  frm.installEventFilter(new TFirstPaintProbe(&frm));
  // Connected after the window's own handler: the line follows the tick's refresh.
  QObject::connect(frm.RefreshTimer(), &QTimer::timeout, &frm, [] {
    std::printf("TICK %lld\n", UnixNs());
    std::fflush(stdout);
  });
}
}  // namespace

int main(int argc, char** argv) {
  TRTDate::SetDateFormatSetting();
  TQuovixApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quovix"));
  QApplication::setQuitOnLastWindowClosed(false);

  // Kept for the life of the process: the program ends without running destructors.
  auto* screen = CreateScreenService().release();
  TRTCore::SetScreenService(screen);
  TQtMessageHandler::Install();
  InitQuovixResources();

  // One instance per session. A lock that cannot be made at all lets the start go on.
  auto* lock = CreateInstanceLock(kInstanceLockName).release();
  if (lock->Acquire() == TInstanceLockResult::AlreadyRunning) {
    TRTCore::ControlSetFocus(FindTopLevelWindow("TFrmMain", "Quovix"));
    ApplyVisualStyle(QStringLiteral("Windows11_Polar_Light"));
    TRTCore::ShowMsg(kAlreadyRunning, MES_HINT);
    return 0;
  }

  if (EnvFlag("QUOVIX_ALWAYS_TRADING"))
    TRTClock::SetInstance(std::make_shared<TTradingHoursClock>());

  auto* pump = new TQtEventPump();
  IEventPump::Install(pump);

  TFrmMain* frm = nullptr;
  try {
    frm = new TFrmMain(GetGlobal(), CreateWindowService(), CreateGlobalHotkey());
  } catch (const std::exception& e) {
    // Nothing can be shown without the configuration database.
    TRTCore::ShowMsgError(e);
    return 1;
  }
  InstallDialogHooks(*frm);
  if (EnvFlag("QUOVIX_TRACE")) InstallTrace(*frm);
  new TDM_Image(&app);
  frm->show();
  return app.exec();
}
