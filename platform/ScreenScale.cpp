// The screen scale as every platform measures it: from Qt's view of the primary screen.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/ScreenService.h"

int ScreenScaleFromDpi(double logicalDpi, double devicePixelRatio) {
  if (logicalDpi <= 0 || devicePixelRatio <= 0) return 100;
  return static_cast<int>(std::lround(logicalDpi * devicePixelRatio * 100.0 / 96.0));
}

int MeasurePrimaryScreenScale() {
  if (qGuiApp == nullptr) return 100;
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 100;
  return ScreenScaleFromDpi(screen->logicalDotsPerInch(), screen->devicePixelRatio());
}
