// Notifications on Windows: a balloon of the program's icon in the notification area
// (platform/TrayBalloonNotifier.h).
#include <QSystemTrayIcon>
#include <memory>

#include "platform/Notifier.h"
#include "platform/TrayBalloonNotifier.h"

std::unique_ptr<INotifier> CreateNotifier() {
  return std::make_unique<TTrayBalloonNotifier>(
      [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
      [](QSystemTrayIcon& icon, const QString& title, const QString& text, int ms) {
        icon.showMessage(title, text, QSystemTrayIcon::Information, ms);
      });
}
