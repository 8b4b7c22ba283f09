// The floating quote window: a small frameless, semi-transparent window above all others
// that shows code, name, price and change of the visible watch-list entries in four text
// columns (optionally under a header line), refreshes them in trading hours, closes the
// program on a global hotkey and remembers its position. In notice mode it shows one
// clickable notice line instead.
#pragma once
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QMenu;
class QTimer;
class TGlobal;
class TQuoteLabel;
class IGlobalHotkey;
class IWindowService;

class TFrmMain : public QWidget {
  Q_OBJECT
 public:
  // The creation handler: loads the watch list (which opens the configuration database),
  // prepares the labels and applies the stored opacity. Database errors propagate.
  TFrmMain(TGlobal& global, std::unique_ptr<IWindowService> windows,
           std::unique_ptr<IGlobalHotkey> hotkey, QWidget* parent = nullptr);
  ~TFrmMain() override;

  // Fetches quotes and redraws the columns; with calcWH also applies the column switches
  // and lays the window out again. A call while a fetch is still waiting on a quote source
  // is refused (its layout request is carried out when the running one ends).
  void RefreshStock(bool calcWH);
  // Drops the hotkey, then takes this one unless fsModifiers + vk is 0; failures are silent.
  void G_RegisterHotKey(uint32_t fsModifiers, uint32_t vk);
  // A press of the global hotkey: closes the window when vk is the stored key.
  void WMHotKey(uint32_t vk);
  // Window opacity, 0 to 255 (the settings dialog moves it live).
  void SetAlphaBlend(int alpha);

  // What "设置" and the first-run prompt open (the settings dialog installs itself here).
  static void SetShowConfigHandler(std::function<void()> handler);
  // How the close handler ends the process (tests replace it; default: exit at once).
  static void SetTerminateHandler(std::function<void(int)> handler);
  // How the notice click opens the download address (tests replace it; default: the
  // user's browser, for http and https addresses only).
  static void SetOpenUrlHandler(std::function<void(const std::string&)> handler);

  bool NoticeMode();
  TQuoteLabel* ColumnLabel(int column) const { return FArrayLable[column]; }
  TQuoteLabel* NoticeLabel() const { return lbl_ShowNotice; }
  QMenu* PopupMenu() const { return PopupMenu1; }
  QAction* TopmostItem() const { return N3; }
  QTimer* RefreshTimer() const { return Timer1; }
  QTimer* FirstRunTimer() const { return Timer2; }
  bool Refreshing() const { return FRefreshing; }

  // The timer handlers, public so that tests can drive them with a manual clock.
  void Timer1Timer();
  void Timer2Timer();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void N1Click();
  void N2Click();
  void N3Click();
  void NoticeDragEnded();
  void ApplyColumnSwitches();
  void ArrangeLabels(uint8_t fontSize);
  void CheckWarningInfo();
  uint32_t StoredHotKey();

  TGlobal& FGlobal;
  std::unique_ptr<IWindowService> FWindows;
  std::unique_ptr<IGlobalHotkey> FHotkey;
  std::array<TQuoteLabel*, 4> FArrayLable{};
  std::array<std::string, 4> FArrayTempLable;
  TQuoteLabel* lbl_ShowNotice = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* N3 = nullptr;
  QAction* N1 = nullptr;
  QAction* N2 = nullptr;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  int FTag = 0;  // 1 once the show steps have run
  bool FRefreshing = false;
  bool FLayoutPending = false;
};
