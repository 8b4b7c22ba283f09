#include "platform/FlashFrame.h"

#include <QCoreApplication>
#include <QTimer>

#include "rt/RTLog.h"

namespace {

// The service is looked up at each step: one replaced in the meantime is never reached.
void FlashStep(bool show, TWindowHandle h) {
  IRTScreenService* s = TRTCore::ScreenService();
  if (s == nullptr) return;
  try {
    if (show)
      s->ShowFlashFrame(h);
    else
      s->HideFlashFrame();
  } catch (...) {
    RTLogCaughtError("flashing the window frame");
  }
}

}  // namespace

void FlashWindowFrame(TWindowHandle h) {
  QObject* app = QCoreApplication::instance();
  if (app == nullptr || h == 0 || TRTCore::ScreenService() == nullptr) return;
  int at = 0;
  for (int i = 0; i < 2; ++i) {
    QTimer::singleShot(at, app, [h] { FlashStep(true, h); });
    at += kFlashFrameMs;
    QTimer::singleShot(at, app, [h] { FlashStep(false, h); });
    at += kFlashGapMs;
  }
}
