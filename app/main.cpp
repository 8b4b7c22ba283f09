// Program entry: one instance per session, then the quote window and the image/style module,
// then the event loop. The process ends from the quote window's close handler.
#include <cstdio>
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
  new TDM_Image(&app);
  frm->show();
  return app.exec();
}
