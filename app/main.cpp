// Program entry: one instance per session, then the quote window and the image/style module,
// then the event loop. The process ends from the quote window's close handler.
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <thread>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/QtEventPump.h"
#include "app/QuoteLabel.h"
#include "platform/GlobalHotkey.h"
#include "platform/InstanceLock.h"
#include "platform/ScreenService.h"
#include "platform/WindowFinder.h"
#include "platform/WindowService.h"
#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "rt/RTDate.h"
#include "rt/Settings.h"
#include "ui/DM_Image.h"
#include "ui/FrmSysConfig.h"
#include "ui/QtMessageHandler.h"
#include "ui/QuoteWindowRegistry.h"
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
//   QUOVIX_TRACE           prints "FIRST_PAINT <unix-ns>" when the quote window first paints,
//                          "TICK <unix-ns>" after every tick of the refresh timer and
//                          "PAINT <column>" for every paint of a column label;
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

class TColumnPaintProbe : public QObject {
 public:
  TColumnPaintProbe(int column, QObject* parent) : QObject(parent), FColumn(column) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      std::printf("PAINT %d\n", FColumn);
      std::fflush(stdout);
    }
    return false;
  }

 private:
  int FColumn;
};

void InstallTrace(TFrmMain& frm) {
  frm.installEventFilter(new TFirstPaintProbe(&frm));
  for (int i = 0; i < 4; ++i)
    frm.ColumnLabel(i)->installEventFilter(new TColumnPaintProbe(i, frm.ColumnLabel(i)));
  // Connected after the window's own handler: the line follows the tick's refresh.
  QObject::connect(frm.RefreshTimer(), &QTimer::timeout, &frm, [] {
    std::printf("TICK %lld\n", UnixNs());
    std::fflush(stdout);
  });
}
// Opening the configuration database derives the cipher key from the password, tens of
// milliseconds of processor time. It needs nothing from the user interface, so it runs on a
// helper thread while the application object connects to the display and the window builds
// its controls; the window's creation waits for it. An error is raised again on the
// user-interface thread, where it ends the start as before.
class TEarlyDatabaseOpen {
 public:
  void Start() {
    TQuovixSettings::Current();  // the environment is read here, not beside the display's set-up
    FThread = std::thread([this] {
      try {
        GetGlobal().SQLiteDB();
      } catch (...) {
        FError = std::current_exception();
      }
    });
  }
  void Wait() {
    if (FThread.joinable()) FThread.join();
    if (FError) std::rethrow_exception(std::exchange(FError, nullptr));
  }
  ~TEarlyDatabaseOpen() {
    if (FThread.joinable()) FThread.join();
  }

 private:
  std::thread FThread;
  std::exception_ptr FError;
};
}  // namespace

int main(int argc, char** argv) {
  TRTDate::SetDateFormatSetting();
  // One instance per session, decided before anything else: a second start must not touch
  // the database. A lock that cannot be made at all lets the start go on.
  auto* lock = CreateInstanceLock(kInstanceLockName).release();  // held until the process ends
  const bool alreadyRunning = lock->Acquire() == TInstanceLockResult::AlreadyRunning;
  TEarlyDatabaseOpen database;
  if (!alreadyRunning) database.Start();

  TQuovixApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quovix"));
  QApplication::setQuitOnLastWindowClosed(false);

  // Kept for the life of the process: the program ends without running destructors.
  auto* screen = CreateScreenService().release();
  TRTCore::SetScreenService(screen);
  TQtMessageHandler::Install();
  InitQuovixResources();

  if (alreadyRunning) {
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
    database.Wait();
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
