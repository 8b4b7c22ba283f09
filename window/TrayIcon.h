// The quote window's icon in the desktop's tray: a StatusNotifierItem on Linux desktops (KDE
// has a tray, GNOME with the AppIndicator extension), the notification area on Windows. Its
// menu: 显示/隐藏 (as the show/hide key), 今日提醒, 设置 and 关闭 (as the window's menu); a click
// shows or hides the window; its tooltip is the first entries' quotes. The icon is there
// while the setting "托盘图标" is on (the default) and the desktop has a tray.
#pragma once
#include <QObject>
#include <cstddef>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QSystemTrayIcon;
class TFrmMain;
class TGlobal;

class TTrayIcon : public QObject {
  Q_OBJECT
 public:
  // The entries the tooltip lists at most (Windows shows 127 characters of it).
  static constexpr size_t kTipEntries = 4;
  // What the tooltip says before any entry has a quote.
  static constexpr const char* kIdleTip = "Quovix";

  // available: whether the desktop has a tray, as Qt decided when the program started
  // (QSystemTrayIcon::isSystemTrayAvailable()). Shows the icon when the window's setting
  // "托盘图标" says so (the window follows its changes); the tooltip follows the window's
  // refresh timer.
  TTrayIcon(TFrmMain& window, TGlobal& global, bool available);
  ~TTrayIcon() override;

  bool Available() const { return FAvailable; }
  // Puts the icon into the tray or takes it out (nothing happens without a tray). Stores
  // nothing: the choice is the setting's.
  void SetShown(bool shown);
  // The icon while it is in the tray; nullptr otherwise.
  QSystemTrayIcon* Icon() const { return FIcon.get(); }
  QMenu* Menu() const { return FMenu.get(); }
  // Composes the tooltip from the quotes at hand; the icon's is set only when it changed.
  void ShowQuotes();
  const std::string& TipText() const { return FTip; }

 protected:
  // The window's close: the icon leaves the tray before the process ends (Windows keeps the
  // icon of a process that ended without taking it out until the mouse passes over it).
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TFrmMain& FWindow;
  TGlobal& FGlobal;
  bool FAvailable;
  std::unique_ptr<QMenu> FMenu;
  std::unique_ptr<QSystemTrayIcon> FIcon;
  std::string FTip = kIdleTip;
};
