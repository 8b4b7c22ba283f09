// Program entry: one instance per session, then the quote window and the image/style module,
// then the event loop. The process ends from the quote window's close handler.
#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "app/CommandChannel.h"
#include "app/CommandLine.h"
#include "model/Global.h"
#include "model/PlatformChoice.h"
#include "model/TradingCalendar.h"
#include "platform/GlobalHotkey.h"
#include "platform/InstanceChannel.h"
#include "platform/InstanceLock.h"
#include "window/ChartHover.h"
#include "window/FrmMain.h"
#include "window/InstanceCommands.h"
#include "window/QuoteLabel.h"
#ifdef _WIN32
#include "platform/ParentConsole.h"
#endif
#include "platform/ScreenPrivacy.h"
#include "platform/ScreenService.h"
#include "platform/WindowFinder.h"
#include "platform/WindowService.h"
#ifdef _WIN32
#include <windows.h>
// (needs <windows.h> first)
#include <shellapi.h>

#include "rt/win32/Win32Text.h"
#else
#include "platform/linux/SessionBus.h"
#endif
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "rt/RTCore.h"
#include "rt/RTDate.h"
#include "rt/RTLog.h"
#include "rt/ScopeGuard.h"
#include "rt/Settings.h"
#include "ui/DM_Image.h"
#include "ui/FrmSysConfig.h"
#include "ui/OKTips.h"
#include "ui/QtMessageHandler.h"
#include "ui/QtTranslations.h"
#include "ui/QuovixApplication.h"

namespace {
constexpr char kAlreadyRunning[] = "当前程序已在运行中，不能重复启动！";

// Connects the settings dialog and the quote window: "设置" and the first-run prompt open
// the dialog on the window's settings, with the window as its host.
void InstallDialogHooks(TFrmMain& frm, TGlobal& global) {
  frm.SetShowConfigHandler(
      [&frm, &global] { TFrm_SysConfig::ShowConfig(global, frm.Settings(), &frm); });
}

// Diagnostics, each off unless its environment variable is 1 at start:
//   QUOVIX_TRACE           prints "FIRST_PAINT <unix-ns>" when the quote window first paints,
//                          "TICK <unix-ns>" after every tick of the refresh timer and
//                          "PAINT <column>" for every paint of a column label, "TIP <text>"
//                          when the tooltip changes, "ROW <n> <dimmed> <cells>" lines when
//                          the rows or their dimming change, "MENUITEM <label> <x> <y>"
//                          for each item of a menu when it opens and "BUTTON <text> <x> <y>"
//                          for each button of a dialog when it opens;
//   QUOVIX_ALWAYS_TRADING  the clock reports 10:00 of today, or of the latest trading day
//                          before it when the exchanges are closed today, so the window
//                          refreshes at any hour and on any day;
//   QUOVIX_HEARTBEAT       a 16 ms timer on the user-interface thread prints "GAP <unix-ns>
//                          <ms>" whenever two of its ticks lie more than 20 ms apart (the
//                          thread was busy or blocked in between).
bool EnvFlag(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && v[0] == '1' && v[1] == '\0';
}

long long UnixNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// QUOVIX_ALWAYS_TRADING: 10:00 in Shanghai of today, or of the latest A-share trading day when
// the exchanges are closed today; the markets' clocks are read from that instant.
class TTradingHoursClock : public TRTClock {
 public:
  int64_t UnixMs() const override { return ShanghaiWallToUnixMs(LocalNow()); }
  TLocalTime LocalNow() const override {
    namespace chr = std::chrono;
    TLocalTime t = MarketTime(TMarket::AShare, TRTClock::UnixMs());
    chr::sys_days day =
        chr::year_month_day{chr::year(t.Year), chr::month(t.Month), chr::day(t.Day)};
    for (int i = 0; i < 30; ++i, day -= chr::days(1)) {
      const chr::year_month_day ymd(day);
      t.Year = static_cast<int>(ymd.year());
      t.Month = static_cast<int>(static_cast<unsigned>(ymd.month()));
      t.Day = static_cast<int>(static_cast<unsigned>(ymd.day()));
      t.DayOfWeek = static_cast<int>(chr::weekday(day).c_encoding());
      if (!TTradingCalendar::Builtin().IsClosedDay(t)) break;
    }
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

// QUOVIX_TRACE: when a menu (the window's, the tray icon's) opens, a line "MENUITEM <label>
// <x> <y>" for each of its items, and when a dialog opens, a line "BUTTON <text> <x> <y>" for
// each of its buttons and check boxes that shows, with the control's centre on the screen, so
// that a test driving the program from outside clicks a control by its text.
class TControlProbe : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show) return false;
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
      for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        Print("MENUITEM", a->text(), menu->mapToGlobal(menu->actionGeometry(a).center()));
      }
    } else if (auto* dialog = qobject_cast<QDialog*>(watched)) {
      // Once the dialog has been laid out and placed.
      QTimer::singleShot(0, dialog, [dialog] {
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
          // A check box takes a click on its box and text only, which its size hint spans.
          const QRect hit(QPoint(0, 0), b->size().boundedTo(b->sizeHint()));
          if (b->isVisible() && !b->text().isEmpty())
            Print("BUTTON", b->text(), b->mapToGlobal(hit.center()));
        }
      });
    }
    return false;
  }

 private:
  static void Print(const char* kind, const QString& text, QPoint centre) {
    const QString label = text.section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
    std::printf("%s %s %d %d\n", kind, label.toUtf8().constData(), centre.x(), centre.y());
    std::fflush(stdout);
  }
};

// Runs a piece of the start that the first paint does not need once the window has painted
// (posted, so it runs after that paint), or after kLatestMs for a window hidden before it
// painted.
class TAfterFirstPaint : public QObject {
 public:
  static constexpr int kLatestMs = 1000;

  TAfterFirstPaint(QWidget* window, std::function<void()> work)
      : QObject(window), FWork(std::move(work)) {
    window->installEventFilter(this);
    QTimer::singleShot(kLatestMs, this, [this] { Run(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, this, [this] { Run(); });
    }
    return false;
  }

 private:
  void Run() {
    if (!FWork) return;
    std::exchange(FWork, nullptr)();
    deleteLater();
  }

  std::function<void()> FWork;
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

void InstallHeartbeat(QObject* owner) {
  constexpr int kBeatMs = 16;
  constexpr long long kReportNs = 20'000'000;
  auto* beat = new QTimer(owner);
  beat->setTimerType(Qt::PreciseTimer);
  auto last = std::make_shared<long long>(0);
  QObject::connect(beat, &QTimer::timeout, owner, [last] {
    const long long now = UnixNs();
    if (*last != 0 && now - *last > kReportNs) {
      std::printf("GAP %lld %lld\n", now, (now - *last) / 1'000'000);
      std::fflush(stdout);
    }
    *last = now;
  });
  beat->start(kBeatMs);
}

void InstallTrace(TFrmMain& frm) {
  frm.installEventFilter(new TFirstPaintProbe(&frm));
  QCoreApplication::instance()->installEventFilter(new TControlProbe(&frm));
  frm.SetStateTrace([](const std::string& lines) {
    std::printf("%s\n", lines.c_str());
    std::fflush(stdout);
  });
  for (int i = 0; i < static_cast<int>(kColumnCount); ++i)
    frm.ColumnLabel(i)->installEventFilter(new TColumnPaintProbe(i, frm.ColumnLabel(i)));
  // Connected after the window's own handler: the line follows the tick's refresh.
  QObject::connect(frm.RefreshTimer(), &QTimer::timeout, &frm, [] {
    std::printf("TICK %lld\n", UnixNs());
    std::fflush(stdout);
  });
}
// Opening the configuration database (file, key, tables, display settings) needs nothing
// from the user interface, so it runs on a helper thread while the application object connects to
// the display and the window builds its controls; the window's creation waits for it. An error is
// raised again on the user-interface thread, where it ends the start as before.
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
// Qt's messages, formatted as Qt writes them, go to standard error whatever the desktop's
// journal: from there they reach the log file.
void QtMessageToStderr(QtMsgType type, const QMessageLogContext& context, const QString& msg) {
#ifdef _WIN32
  // As the program's own lines: UTF-8 (the ANSI code page cannot hold every text).
  std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, msg).toUtf8().constData());
#else
  std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, msg).toLocal8Bit().constData());
#endif
}

// The window's log file (rt/RTLog.h): everything written to standard error from here on is
// copied into it. Kept for the whole run (the program ends without destructors); nullptr
// when there is none, which standard error says.
TRTStderrTee* StartLogFile(const std::string& path) {
  if (path.empty()) return nullptr;  // no data folder: the start stops later and says why
  auto log = std::make_unique<TRTLog>(path);
  auto tee = std::make_unique<TRTStderrTee>(*log);
  std::string why;
  if (!tee->Start(why)) {
    std::fprintf(stderr, "quovix: no log file: %s\n", why.c_str());
    return nullptr;
  }
  static_cast<void>(log.release());  // the tee writes into it until the process ends
  return tee.release();
}

#ifdef _WIN32
// The command line in UTF-8, the program's text everywhere: the char arguments of a Windows
// program are in the ANSI code page, which has no "港美" on most systems and loses every
// character outside it on any (a group name, a file name). Qt reads the wide line itself.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
  std::vector<std::string> args;
  if (wide == nullptr) {
    std::fprintf(stderr, "quovix: the command line could not be read: %s\n",
                 Win32ErrorText(GetLastError()).c_str());
    args.assign(argv, argv + argc);
    return args;
  }
  for (int i = 0; i < n; ++i) args.push_back(Win32Utf8(wide[i]));
  LocalFree(wide);
  return args;
}
#endif
}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  std::vector<std::string> utf8Args = Utf8Arguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& a : utf8Args) utf8Argv.push_back(a.data());
  utf8Argv.push_back(nullptr);
  argc = static_cast<int>(utf8Args.size());
  argv = utf8Argv.data();
#else
  // GnuTLS comes in with libcurl's tree (through librtmp) at the first fetch, though the
  // program's transfers never use it; without this its constructor sets up every cipher
  // (0.7 MB). Before any thread runs; the user's own setting wins, and the programs the
  // window starts do not inherit it (platform/linux/UrlOpenerLinux.cpp).
  setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0);
#endif
  // Commands for the running program, --print and the like end here, without a window.
  const TCommandLine cmd = ParseCommandLine(argc, argv);
  // The test clock serves --print too (its status-bar class reads the markets' state).
  if (EnvFlag("QUOVIX_ALWAYS_TRADING"))
    TRTClock::SetInstance(std::make_shared<TTradingHoursClock>());
  if (cmd.Action != TCommandAction::Run) {
#ifdef _WIN32
    // The text and the messages go to the console the command was typed in.
    const TParentConsole console;
#endif
    return RunCommandLine(cmd);
  }
  ApplyQtPlatformChoice();
#ifndef _WIN32
  // Before any thread runs: it sets the environment when there is no session bus.
  KeepToConfiguredSessionBus();
#endif

  TRTDate::SetDateFormatSetting();
  // One instance per user and configuration file, decided before anything else: a second
  // start must not touch the database, and a start without the lock does not run.
  auto* lock = CreateInstanceLock(kInstanceLockName, InstanceKey(GetGlobal()))
                   .release();  // held until the process ends
  const TInstanceLockResult lockResult = lock->Acquire();
  const bool alreadyRunning = lockResult == TInstanceLockResult::AlreadyRunning;
  TEarlyDatabaseOpen database;
  TRTStderrTee* logTee = nullptr;
  qInstallMessageHandler(QtMessageToStderr);
  if (lockResult == TInstanceLockResult::Acquired) {
    // Only the instance holding the lock writes the log: two writers would set it aside twice.
    logTee = StartLogFile(GetGlobal().LogFilePath());
    database.Start();
  }
  // Every way out of main forwards and logs what is left, and gives standard error back for
  // what the destructors below say.
  const TScopeGuard stopLog([logTee] {
    if (logTee) logTee->Stop();
  });

  // Qt sees only its own options.
  std::vector<char*> qtArgv{argv[0]};
  for (const std::string& a : cmd.ToolkitArgs) qtArgv.push_back(const_cast<char*>(a.c_str()));
  qtArgv.push_back(nullptr);
  int qtArgc = static_cast<int>(qtArgv.size()) - 1;
  TQuovixApplication app(qtArgc, qtArgv.data());
  QApplication::setApplicationName(QStringLiteral("Quovix"));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallQtTranslations(app);

  // Kept for the life of the process: the program ends without running destructors.
  auto* screen = CreateScreenService().release();
  TRTCore::SetScreenService(screen);
  TQtMessageHandler::Install();
  InitQuovixResources();

  if (alreadyRunning) {
    // A window hidden with --toggle comes back for a start from the menu.
    std::string ignored;
    SendInstanceCommand(lock->ChannelPath(), "show", ignored, 2000);
    TRTCore::FlashWindow(FindTopLevelWindow("TFrmMain", "Quovix"));
    ApplyVisualStyle(QStringLiteral("Windows11_Polar_Light"));
    TRTCore::ShowMsg(kAlreadyRunning, MES_HINT);
    return 0;
  }
  if (lockResult != TInstanceLockResult::Acquired) {
    // No lock, or someone else's file or folder where it belongs: never run without one.
    ApplyVisualStyle(QStringLiteral("Windows11_Polar_Light"));
    std::fprintf(stderr, "quovix: %s\n", lock->Error().c_str());
    TRTCore::ShowMsg("无法确认只有一个 Quovix 在运行：" + lock->Error(), MES_ERROR);
    return 1;
  }
  // The command channel listens from here on; commands wait until the window exists.
  auto* channel = new TInstanceServer(&app);
  std::string channelError;
  if (!channel->Listen(lock->ChannelPath(), channelError))
    std::fprintf(stderr, "quovix: no command channel: %s\n", channelError.c_str());

  std::unique_ptr<TFrmMain> frm;
  try {
    database.Wait();
    frm = std::make_unique<TFrmMain>(GetGlobal(), CreateWindowService(),
                                     CreateGlobalHotkey("quit", "关闭 Quovix"));
    frm->SetShowHideHotkey(CreateGlobalHotkey("toggle", "显示/隐藏 Quovix"));
    frm->SetMoneyHotkey(CreateGlobalHotkey("toggle-money", "隐藏/显示 Quovix 的金额"));
    frm->SetGroupHotkey(CreateGlobalHotkey("next-group", "Quovix 切换到下一个分组"));
  } catch (const std::exception& e) {
    // Nothing can be shown without the configuration database.
    TRTCore::ShowMsgError(e);
    return 1;
  }
  frm->SetTerminateHandler([logTee](int code) {
    if (logTee) logTee->Drain();  // the last lines, e.g. a position that was not saved
    std::fflush(nullptr);
    std::_Exit(code);
  });
  InstallDialogHooks(*frm, GetGlobal());
  frm->SetScreenPrivacy(CreateScreenPrivacy());
  // Qt decides once whether the desktop has a tray (a StatusNotifierItem host on the session
  // bus, an X tray, the Windows notification area): questions to the bus and the X server
  // that the first paint need not wait for.
  TFrmMain* window = frm.get();
  // The full-screen watch opens an X connection of its own: after the first paint too.
  new TAfterFirstPaint(window, [window] {
    window->SetTrayIcon(std::make_unique<TTrayIcon>(*window, GetGlobal(),
                                                    QSystemTrayIcon::isSystemTrayAvailable()));
    window->WatchFullScreen();
  });
  // The day's chart on hover; owned by the window.
  auto* chartHover = new TChartHover(*frm, GetGlobal());
  if (EnvFlag("QUOVIX_TRACE")) {
    InstallTrace(*frm);
    chartHover->SetTrace([](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    });
  }
  if (EnvFlag("QUOVIX_HEARTBEAT")) InstallHeartbeat(&app);
  new TDM_Image(&app);
  ServeInstanceCommands(*channel, *frm);
  frm->show();
  if (QGuiApplication::platformName() == QLatin1String("wayland")) {
    qWarning("%s", NativeWaylandNotice());
    QTimer::singleShot(0, &app,
                       [] { TFrm_OKTips::ShowOKTips(QString::fromUtf8(NativeWaylandNotice())); });
  }
  const int rc = app.exec();
  TFrm_SysConfig::DestroyInstance();  // the dialog works on the window's settings
  return rc;
}
