#include "platform/TrayBalloonNotifier.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <utility>

TTrayBalloonNotifier::TTrayBalloonNotifier(std::function<bool()> areaAvailable,
                                           TShowBalloon showBalloon)
    : FAreaAvailable(std::move(areaAvailable)), FShowBalloon(std::move(showBalloon)) {}

TTrayBalloonNotifier::~TTrayBalloonNotifier() = default;

void TTrayBalloonNotifier::Notify(const std::string& summary, const std::string& body) {
  if (!FAreaAvailable || !FAreaAvailable()) {
    std::fprintf(stderr, "quovix: no notification area for: %s %s\n", summary.c_str(),
                 body.c_str());
    return;
  }
  QSystemTrayIcon* icon = FTrayIcon;
  if (icon == nullptr || !icon->isVisible()) {
    // The application's icon (the tray icon's picture): an icon without a picture never
    // enters the notification area, and its balloon is lost.
    const QIcon picture = QGuiApplication::windowIcon();
    if (picture.isNull()) {
      std::fprintf(stderr, "quovix: no program icon for the notification: %s %s\n", summary.c_str(),
                   body.c_str());
      return;
    }
    if (!FOwnIcon) {
      FOwnIcon = std::make_unique<QSystemTrayIcon>(picture);
      FOwnIcon->setToolTip(QStringLiteral("Quovix"));
    }
    FOwnIcon->show();
    // One timer for the last balloon: a new balloon restarts it.
    FHideTimerOwner = std::make_unique<QObject>();
    QSystemTrayIcon* own = FOwnIcon.get();
    QTimer::singleShot(kHideAfterMs, FHideTimerOwner.get(), [own] { own->hide(); });
    icon = own;
  }
  if (FShowBalloon)
    FShowBalloon(*icon, QString::fromStdString(summary), QString::fromStdString(body), kShowMs);
}
