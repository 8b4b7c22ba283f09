// The registry of the quote window's callbacks: what the settings dialog needs of the quote
// window (a redraw, the opacity, the closing hotkey, the show/hide key, the money mask and
// its key, the group key, the tray icon, the keys' suspension while a key field records),
// reached without the window itself. The program entry announces the quote window with
// SetQuoteWindow once it exists; until then the dialog's changes are only stored.
//
//   SetQuoteWindow(new TQuoteWindowLink<TFrmMain>(*frm));   // kept for the whole run
#pragma once
#include <cstdint>

class IQuoteWindow {
 public:
  virtual ~IQuoteWindow() = default;
  // Fetches quotes for the watch list and redraws the columns; with calcWH also applies
  // column visibility and lays the window out again.
  virtual void RefreshStock(bool calcWH) = 0;
  // The window's opacity, 0 to 255 (255 fully opaque).
  virtual void SetAlphaBlend(int alpha) = 0;
  // Releases the window's hotkey, then registers this one unless fsModifiers + vk is 0.
  virtual void G_RegisterHotKey(uint32_t fsModifiers, uint32_t vk) = 0;
  // Releases the show/hide key, then takes this one unless vk is 0; false when it could not
  // be taken.
  virtual bool G_RegisterShowHideKey(uint32_t fsModifiers, uint32_t vk) = 0;
  // Whether the last attempt to take the show/hide key failed.
  virtual bool ShowHideKeyFailed() const = 0;
  // Shows every money figure as "****", or as figures again, and stores the choice.
  virtual void SetMoneyHidden(bool hidden) = 0;
  // Releases the money key, then takes this one unless vk is 0; false when it could not be
  // taken.
  virtual bool G_RegisterMoneyKey(uint32_t fsModifiers, uint32_t vk) = 0;
  // Puts the window's icon into the desktop's tray or takes it out (the setting "托盘图标").
  virtual void SetTrayIconShown(bool shown) = 0;
  // Whether the desktop has a tray for the icon.
  virtual bool TrayIconAvailable() const = 0;
  // Releases the key that shows the next group, then takes this one unless vk is 0; false
  // when it could not be taken.
  virtual bool G_RegisterGroupKey(uint32_t fsModifiers, uint32_t vk) = 0;
  // Releases every global key of the window while a key field records a chord (so that its
  // keys reach the field), and takes the stored ones again afterwards.
  virtual void SuspendHotkeys(bool suspended) = 0;
};

// Passes the calls on to a window class that has these operations itself.
template <typename TWindow>
class TQuoteWindowLink : public IQuoteWindow {
 public:
  explicit TQuoteWindowLink(TWindow& window) : FWindow(window) {}
  void RefreshStock(bool calcWH) override { FWindow.RefreshStock(calcWH); }
  void SetAlphaBlend(int alpha) override { FWindow.SetAlphaBlend(alpha); }
  void G_RegisterHotKey(uint32_t fsModifiers, uint32_t vk) override {
    FWindow.G_RegisterHotKey(fsModifiers, vk);
  }
  bool G_RegisterShowHideKey(uint32_t fsModifiers, uint32_t vk) override {
    return FWindow.G_RegisterShowHideKey(fsModifiers, vk);
  }
  bool ShowHideKeyFailed() const override { return FWindow.ShowHideKeyFailed(); }
  void SetMoneyHidden(bool hidden) override { FWindow.SetMoneyHidden(hidden); }
  bool G_RegisterMoneyKey(uint32_t fsModifiers, uint32_t vk) override {
    return FWindow.G_RegisterMoneyKey(fsModifiers, vk);
  }
  void SetTrayIconShown(bool shown) override { FWindow.SetTrayIconShown(shown); }
  bool TrayIconAvailable() const override { return FWindow.TrayIconAvailable(); }
  bool G_RegisterGroupKey(uint32_t fsModifiers, uint32_t vk) override {
    return FWindow.G_RegisterGroupKey(fsModifiers, vk);
  }
  void SuspendHotkeys(bool suspended) override { FWindow.SuspendHotkeys(suspended); }

 private:
  TWindow& FWindow;
};

// The quote window of this run; nullptr while there is none.
IQuoteWindow* QuoteWindow();
void SetQuoteWindow(IQuoteWindow* window);
