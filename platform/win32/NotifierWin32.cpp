// Notifications on Windows: a balloon of the program's icon in the notification area, shown
// for the time of the message and taken away again.
#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "platform/Notifier.h"

namespace {

constexpr int kShowMs = 10000;

class TNotifierWin32 : public INotifier {
 public:
  void Notify(const std::string& summary, const std::string& body) override {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
      std::fprintf(stderr, "quovix: no notification area for: %s %s\n", summary.c_str(),
                   body.c_str());
      return;
    }
    if (!FIcon) FIcon = std::make_unique<QSystemTrayIcon>(QApplication::windowIcon());
    FIcon->show();
    FIcon->showMessage(QString::fromStdString(summary), QString::fromStdString(body),
                       QSystemTrayIcon::Information, kShowMs);
    QSystemTrayIcon* icon = FIcon.get();
    QTimer::singleShot(kShowMs + 2000, icon, [icon] { icon->hide(); });
  }

 private:
  std::unique_ptr<QSystemTrayIcon> FIcon;
};

}  // namespace

std::unique_ptr<INotifier> CreateNotifier() {
  return std::make_unique<TNotifierWin32>();
}
