// What the tests read and drive of the quote window beyond its interface: its notice line,
// its right-click menu, whether its keys are let go, its money mask, its tray icon, its key
// handling and how a notice click opens an address. The window names this class its friend; nothing
// of the program uses it.
#pragma once
#include <QAction>
#include <QMenu>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "window/FrmMain.h"
#include "window/QuoteLabel.h"
#include "window/QuoteWindowMenu.h"
#include "window/TrayIcon.h"

class TFrmMainTestAccess {
 public:
  static TQuoteLabel* NoticeLabel(const TFrmMain& w) { return w.lbl_ShowNotice; }
  // The right-click menu (TQuoteWindowMenu), its menu, its 置顶 item and its submenu of the
  // groups (filled when the menu opens).
  static TQuoteWindowMenu& Menu(const TFrmMain& w) { return *w.FMenu; }
  static QMenu* PopupMenu(const TFrmMain& w) { return w.FMenu->Menu(); }
  static QAction* TopmostItem(const TFrmMain& w) { return w.FMenu->TopmostItem(); }
  static QMenu* GroupMenu(const TFrmMain& w) { return w.FMenu->GroupMenu(); }
  static bool Topmost(const TFrmMain& w) { return w.Topmost(); }
  // Whether the window let go of its global keys (SuspendHotkeys).
  static bool HotkeysSuspended(const TFrmMain& w) { return w.FHotkeysSuspended; }
  static TTrayIcon* TrayIcon(const TFrmMain& w) { return w.FTray.get(); }
  static bool MoneyHidden(const TFrmMain& w) { return w.MoneyHidden(); }
  static void SetMoneyHidden(TFrmMain& w, bool hidden) { w.SetMoneyHidden(hidden); }
  // A press of a global key, and a registration of the show/hide key, as the window's own
  // key handling makes them.
  static void WMHotKey(TFrmMain& w, uint32_t vk) { w.WMHotKey(vk); }
  static bool G_RegisterShowHideKey(TFrmMain& w, uint32_t fsModifiers, uint32_t vk) {
    return w.G_RegisterShowHideKey(fsModifiers, vk);
  }
  // Replaces how the notice click opens the download address.
  static void SetOpenUrlHandler(TFrmMain& w, std::function<void(const std::string&)> handler) {
    w.FOpenUrl = std::move(handler);
  }
};
