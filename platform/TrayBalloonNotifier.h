// Notifications as balloons of an icon in the notification area (Windows' way): the
// program's tray icon while it is shown, or else an icon of the notifier's own that is in the
// notification area only for the time of a balloon (the setting "托盘图标" off, or the tray
// icon not made yet). Built on every platform so that its choices are tested everywhere.
#pragma once
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <memory>
#include <string>

#include "platform/Notifier.h"

class TTrayBalloonNotifier : public INotifier {
 public:
  // How long a balloon is asked to stay; the own icon leaves kHideAfterMs after the last one.
  static constexpr int kShowMs = 10000;
  static constexpr int kHideAfterMs = kShowMs + 2000;

  // Shows one balloon on an icon that is in the notification area.
  using TShowBalloon =
      std::function<void(QSystemTrayIcon& icon, const QString& title, const QString& text, int ms)>;

  // areaAvailable: whether the desktop has a notification area now; showBalloon: the call
  // that shows a balloon (QSystemTrayIcon::showMessage with the information icon; a test
  // watches it here).
  TTrayBalloonNotifier(std::function<bool()> areaAvailable, TShowBalloon showBalloon);
  ~TTrayBalloonNotifier() override;

  void Notify(const std::string& summary, const std::string& body) override;
  void SetTrayIcon(QSystemTrayIcon* icon) override { FTrayIcon = icon; }

  // The notifier's own icon once a balloon needed it; nullptr before.
  QSystemTrayIcon* OwnIcon() const { return FOwnIcon.get(); }

 private:
  std::function<bool()> FAreaAvailable;
  TShowBalloon FShowBalloon;
  QPointer<QSystemTrayIcon> FTrayIcon;  // the program's; gone when the setting turns it off
  std::unique_ptr<QSystemTrayIcon> FOwnIcon;
  std::unique_ptr<QObject> FHideTimerOwner;
};
