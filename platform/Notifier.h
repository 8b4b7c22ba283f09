// Desktop notifications: a short message in the desktop's notification area, also while the
// program's windows are hidden or covered.
#pragma once
#include <memory>
#include <string>

class QSystemTrayIcon;

class INotifier {
 public:
  virtual ~INotifier() = default;
  // Sends one notification from the program; returns at once. When the desktop has no
  // notification service nothing is shown and a line goes to standard error.
  virtual void Notify(const std::string& summary, const std::string& body) = 0;
  // The program's icon in the tray while it is there (nullptr when it leaves): where
  // notifications are balloons of a tray icon (Windows), they come from it. The notifier
  // keeps no icon that was destroyed.
  virtual void SetTrayIcon(QSystemTrayIcon* icon) { static_cast<void>(icon); }
};

// The desktop's notification service (on Linux: org.freedesktop.Notifications on the
// session bus).
std::unique_ptr<INotifier> CreateNotifier();
