// The floating quote window: a small frameless, semi-transparent window above all others
// that shows code, name, price and change of the visible watch-list entries in text columns
// (optionally under a header line; the holding's columns and total lines when switched on),
// refreshes them in trading hours, closes the program on a global hotkey and remembers its
// position. In notice mode it shows one clickable notice line instead.
#pragma once
#include <QAction>
#include <QPoint>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/AutoHide.h"
#include "model/MarketDayCheck.h"
#include "model/MarketState.h"
#include "model/QuoteRow.h"
#include "model/QuoteView.h"
#include "model/WatchListChanges.h"
#include "ui/SettingsHost.h"
#include "window/QuoteWindowMenu.h"
#include "window/TrayIcon.h"

class QMenu;
class QTimer;
class TGlobal;
class TQuoteLabel;
class TQuoteFetchRunner;
class TUiThreadPost;
class IGlobalHotkey;
class IWindowService;
class IScreenPrivacy;
class TCaptureGuard;
class TPriceAlertPresenter;
class TDayProbeRunner;
class IClockJumpWatch;
class TTickerView;

// The window owns the program's settings service (TAppSettings) and follows every change of it:
// the columns, font, opacity and colours, the money mask, its global keys and its tray icon.
// It is the settings dialog's host (ISettingsHost).
class TFrmMain : public QWidget, public ISettingsHost {
  Q_OBJECT
 public:
  // The creation handler: loads the watch list (which opens the configuration database), the
  // settings, prepares the labels and applies the stored opacity. Database errors propagate.
  TFrmMain(TGlobal& global, std::unique_ptr<IWindowService> windows,
           std::unique_ptr<IGlobalHotkey> hotkey, QWidget* parent = nullptr);
  ~TFrmMain() override;
  // The first show runs the show steps (the first fetch and layout, the keys, the place)
  // before the window maps; every show maps it with its first frame ready.
  void setVisible(bool visible) override;

  // Starts a fetch of quotes off the user-interface thread; the columns are redrawn when its
  // result arrives. With calcWH the column switches and the layout are applied at once (from
  // the quotes at hand; codes and names with "--" before the first result) and again with
  // the result. A call while a fetch is in flight starts none (its layout request is carried
  // out when the running one ends). The window is laid out again whenever a column's size
  // changed.
  // Fetches the quotes of the entries of the flagged markets (by default all of them).
  // The entries of the markets flagged (all by default), the fund entries with funds.
  void RefreshStock(bool calcWH, const TMarketFlags& markets = kAllMarkets, bool funds = true);
  // Releases every global key of the window (close, show/hide, money) while suspended, and
  // takes the stored ones again when the suspension ends: a key field of the settings dialog
  // records a chord meanwhile, and a press of the close key must reach it, not end the
  // program.
  void SuspendHotkeys(bool suspended) override;
  // The show/hide key's own hotkey object (the close key keeps the first one); its stored key
  // is taken when the window first shows.
  void SetShowHideHotkey(std::unique_ptr<IGlobalHotkey> hotkey);

  // Hiding unmaps the window and fetches nothing while hidden; showing maps it where it
  // was and fetches at once. The show/hide key and "--toggle" share this action.
  // The user's choice; the window also hides by itself (TAutoHide) while a full-screen window
  // is in front and during the hide hours, and comes back when they end.
  void SetQuotesHidden(bool hidden);
  void ToggleQuotesHidden() { SetQuotesHidden(!FQuotesHidden); }
  bool QuotesHidden() const { return FQuotesHidden; }
  // What tells whether a full-screen window is in front and keeps the window, its chart and
  // its tips out of screen captures (the program installs the platform's; none: neither).
  void SetScreenPrivacy(std::unique_ptr<IScreenPrivacy> privacy);
  // Asks that service to tell of full screens itself (X11), so that the window need not ask
  // every second; the program calls it after the first paint (it opens an X connection).
  void WatchFullScreen();
  // Whether the full-screen question is asked every second now: never where the desktop tells
  // of a full screen itself (X11), else only while that setting is on and either a full-screen
  // window holds the window hidden (or held it when the user showed it anyway) or the window
  // shows.
  bool FullScreenPolled();
  // The up/down colour choice the window and its chart draw with: none in the low-key look
  // (grey text on the window's background, no flash), else the display setting's.
  int UpDownChoice() const;
  // Shows every quantity and money figure as "****" (or again as figures) in the columns and
  // the tooltip at once, and stores the choice ("隐藏金额", which --print follows too) through
  // the settings.
  // "--toggle-money" and the money key share this action. A store error is logged; the
  // window follows the choice all the same.
  void ToggleMoneyHidden();
  // The money key's own hotkey object; its stored key is taken when the window first shows.
  void SetMoneyHotkey(std::unique_ptr<IGlobalHotkey> hotkey);
  // The key that shows the next watch group; its stored key is taken when the window first
  // shows.
  void SetGroupHotkey(std::unique_ptr<IGlobalHotkey> hotkey);
  // The one-line ticker (精简模式) in place of the columns, or the full window again: stored
  // ("TickerMode", so the next start opens the same way) and followed at once. "--toggle-compact",
  // the menu's 精简模式 and a click on the ticker share this action. A store error is logged;
  // the window follows the choice all the same.
  void SetCompact(bool on);
  void ToggleCompact();
  bool Compact() const;
  TTickerView* TickerView() const { return FTicker; }
  // Where a window dragged to put its top-left corner at `target` goes: against the edge of a
  // screen's work area within kSnapDistance pixels (EdgeSnap.h).
  QPoint SnappedPosition(const QPoint& target) const;
  // Opens the list of today's alerts ("今日提醒" of the menu and the tray's menu).
  Q_SLOT void ShowTodayAlerts();
  // Composes the columns and the tooltip again from the quotes at hand (after a change of
  // the holdings or of the money mask, an extended-hours quote that came).
  void ShowQuotesAgain();
  // Where the column "盘前/盘后" finds a US entry's extended-hours quote of the session New York
  // is in, by the entry's number (the chart's hover fetches them); none: the column is empty.
  void SetExtendedQuotes(std::function<const TExtendedQuote*(const std::string&)> shown) {
    FExtendedQuotes = std::move(shown);
  }

  // Shows the watch list's group (remembered for the next start) and fetches its quotes;
  // false for a group that does not exist or could not be remembered.
  bool ShowGroup(int64_t groupId);
  // Reads the watch list, its groups and the price alerts again from the store (another
  // process imported entries) and fetches.
  void ReloadWatchList();

  // What "设置" and the first-run prompt open (the program connects the settings dialog;
  // none: nothing opens).
  void SetShowConfigHandler(std::function<void()> handler);
  // The icon in the desktop's tray (the program installs it; none: no icon).
  void SetTrayIcon(std::unique_ptr<TTrayIcon> tray) { FTray = std::move(tray); }

  // The program's settings, loaded when the window is created; the window, its tray icon and
  // the settings dialog work on this one.
  TAppSettings& Settings() const { return *FSettings; }
  // The settings dialog's host.
  bool KeyTaken(TSetting key) const override;
  // Whether the desktop has a tray for the icon.
  bool TrayAvailable() const override { return FTray && FTray->Available(); }
  // How the close handler ends the process (tests replace it; default: exit at once).
  void SetTerminateHandler(std::function<void(int)> handler);

  bool NoticeMode();
  TQuoteLabel* ColumnLabel(int column) const { return FArrayLable[column]; }
  // Diagnostics: trace receives "TIP <tooltip>" whenever the tooltip changes and, whenever
  // the rows or their dimming change, one "ROW <n> <dimmed 0|1> <code>|<name>|<price>|<change>
  // |<change amount>|<quantity>|<today's gain>|<total gain>|<rate>|<pre-market or after-hours>"
  // line per shown line (the header is line 0 when shown; a total line after the rows).
  void SetStateTrace(std::function<void(const std::string&)> trace) { FTrace = std::move(trace); }
  // Whether the window stays above the others (置顶).
  void SetTopmost(bool on);
  // Opens what "设置" opens (SetShowConfigHandler).
  void ShowConfig();
  // The rows the columns show now (the header first when shown, the totals last).
  const std::vector<TQuoteRow>& Rows() const { return FRows; }
  // The index in Rows() of the row at the window's y coordinate; -1 above and below the rows,
  // and while the ticker shows.
  // The menu and the chart both find their row here.
  int RowAt(int y) const;
  // The window's y coordinate of the top of that row.
  int RowTop(int row) const;
  QTimer* RefreshTimer() const { return Timer1; }
  TPriceAlertPresenter& PriceAlertPresenter() const { return *FPriceAlerts; }

  // Arms Timer1, a single shot, for the first thing due after now (WakeSchedule.h), so that
  // the window sleeps while nothing is (every shown market closed, notice mode, hidden, between
  // two refreshes); also when the clock jumped (set, or the computer woke from sleep).
  void ScheduleTimer1();

 signals:
  // A fetch's result has been shown (the tray's tooltip follows it).
  void QuotesShown();
  // The computer's clock jumped (set, or woke from sleep): timers waiting for a time of day are
  // armed again.
  void ClockJumped();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QTimer* AutoHideTimer() const { return FAutoHideTimer; }
  // Asks whether a full-screen window is in front and whether the hide hours hold (each when
  // its setting is on), and hides or shows the window accordingly: when the hide hours begin
  // or end (Timer1), and every second while a full-screen window could matter
  // (FullScreenPolled).
  void CheckAutoHide();
  // The code of the entry whose row is at pos (window coordinates); empty for the header,
  // a total line, below the rows, before the first show and in notice mode.
  std::string StockNumAt(const QPoint& pos) const;
  QTimer* FirstRunTimer() const { return Timer2; }
  // Whether a fetch is in flight.
  bool Refreshing() const;
  // The timer handlers, (tests drive them with a manual clock). Timer1Timer
  // does what is due (a refresh, the markets' phases, a probe of their dates, the hide hours)
  // and arms Timer1 again for the next thing due (ScheduleTimer1).
  void Timer1Timer();
  void Timer2Timer();
  // What the tests read and drive of the window beyond this interface
  // (tests/window/FrmMainTestAccess.h).
  friend class TFrmMainTestAccess;

  // Whether 置顶 is ticked (SetTopmost changes it).
  bool Topmost() const { return FMenu->TopmostItem()->isChecked(); }
  // Drops the hotkey, then takes this one unless fsModifiers + vk is 0; failures are silent.
  void G_RegisterHotKey(uint32_t fsModifiers, uint32_t vk);
  // A press of the global hotkey: closes the window when vk is the stored key.
  void WMHotKey(uint32_t vk);
  // Drops the show/hide key, then takes this one unless vk is 0. False when the key could
  // not be taken (held by another program, unknown, no display); KeyTaken says so until the
  // next attempt.
  bool G_RegisterShowHideKey(uint32_t fsModifiers, uint32_t vk);
  // Shows every money figure as "****" or again as figures (ToggleMoneyHidden).
  void SetMoneyHidden(bool hidden);
  bool MoneyHidden() const;
  // Drop the money key or the group key, then take this one unless vk is 0; false when the
  // key could not be taken.
  bool G_RegisterMoneyKey(uint32_t fsModifiers, uint32_t vk);
  bool G_RegisterGroupKey(uint32_t fsModifiers, uint32_t vk);
  // Shows the group after the shown one (the first after the last, or when the shown one is
  // gone), remembered like a switch in the menu; false when none could be shown.
  bool ShowNextGroup();
  // The window's opacity by 界面透明度 (0 to 255), or with "仅背景透明" its background's alone,
  // as the settings say now (the settings dialog moves them live).
  void ApplyOpacity();
  void FormCreate();
  // The ticker, its settings and the placement of dragged windows.
  void SetUpCompact();
  void ApplyCompact();
  // The ticker never takes the focus (the full window does: its chart's keys).
  void ApplyCompactFocus();
  // Whether the ticker is shown in place of the columns (never in notice mode).
  bool TickerShown();
  // Lays the ticker out at the font size and returns its size.
  QSize LayOutTicker(uint8_t fontSize);
  // The ticker's items: the rows of the quotes at hand as the window's options make them
  // (the markets' states, the money), with the day's totals unless money is hidden.
  void ShowTicker(const TRowOptions& options);
  // The code of the ticker's entry at pos (window coordinates); empty off its entries.
  std::string TickerStockNumAt(const QPoint& pos) const;
  void FormShow();
  // Hands the window's look, drawn now, to the window system to show as it maps, until the
  // first paint after the map has reached the screen.
  void PrepareFirstFrame();
  void FormClose();
  void StartAutoHide();
  // CheckAutoHide; without askFullScreen the full-screen reason stays as last found (the hide
  // hours alone are judged again).
  void ApplyAutoHide(bool askFullScreen);
  void WatchClockJumps();
  // Starts or stops the full-screen question's timer as FullScreenPolled says.
  void UpdateFullScreenPoll();
  // Follows the discretion settings (low-key look, names, hiding).
  void SubscribeDiscretion();
  void ApplyLowKeyLook();
  // Unmaps the window (hidden) or maps it where it was and fetches.
  void MapQuotes(bool hidden);
  void NoticeDragEnded();
  void ApplyColumnSwitches();
  // Lays the labels out at the font size, or at the largest smaller one (down to
  // kMinFitFontSize) at which the window fits the width of its screen's work area, and keeps
  // the window on that screen.
  void ArrangeLabels(uint8_t fontSize);
  // Lays the labels out at the font size and returns the window's size.
  QSize LayOutLabels(uint8_t fontSize);
  // The work area of the screen that holds the point (of the primary screen when none does).
  QRect WorkAreaAt(const QPoint& point) const;
  // Moves the window of that size back into its screen's work area when part of it lies
  // outside.
  void KeepOnScreen(const QSize& size);
  std::array<QSize, kColumnCount> ColumnSizes() const;
  // How the money enters the columns now (no holdings when they cannot be read).
  TMoneyView MoneyView();
  void CheckWarningInfo();
  void FetchApplied(bool calcWH);
  // The rows from the list as the settings show them now (waiting for quotes until a fetch
  // result has been shown).
  TRowOptions RowOptions();
  // Makes the rows and paints them: the columns get FArrayTempLable's texts and the rows'
  // colours where they changed, the name column the marks' tooltips.
  void ShowRows();
  uint32_t StoredHotKey();
  // Takes the close, show/hide, money and group keys as stored.
  void RegisterStoredKeys();
  // Whether a price alert is set, so that quotes are fetched while the window is hidden.
  bool AlertsNeedQuotes();
  // Dims the rows of closed markets and puts each market's state in the tooltip, at the
  // instant unixMs.
  void ShowMarketState(int64_t unixMs);
  void TraceRows();
  // Asks the quote service for the quote date of each shown market whose probe is due
  // (TMarketDayCheck), one market at a time.
  void ProbeMarketDays(int64_t unixMs);
  // The markets the quote service showed closed today, at the instant unixMs.
  TMarketFlags ClosedByQuotes(int64_t unixMs);
  // Follows the settings: each change reaches the part it concerns.
  void SubscribeSettings();
  // Follows a change of the watch list (TWatchListStore's notice): other codes shown are
  // fetched at once (after the fetch in flight, when there is one), the columns waiting for
  // their quotes; any other change is drawn again from the quotes at hand, with no request.
  void FollowWatchList(TWatchListChanges changes);

  TGlobal& FGlobal;
  std::unique_ptr<TAppSettings> FSettings;
  std::vector<TSettingSubscription> FSettingSubscriptions;
  TWatchListSubscription FWatchListSubscription;
  std::function<void()> FShowConfig;
  std::function<void(int)> FTerminate;
  // How the notice click opens the download address: the user's browser, for http and https
  // addresses only.
  std::function<void(const std::string&)> FOpenUrl;
  std::unique_ptr<IWindowService> FWindows;
  std::unique_ptr<IGlobalHotkey> FHotkey;
  std::array<TQuoteLabel*, kColumnCount> FArrayLable{};
  TColumnTexts FArrayTempLable;  // the texts of the rows painted last, one per column
  std::vector<TQuoteRow> FRows;  // the rows painted last
  std::function<const TExtendedQuote*(const std::string&)> FExtendedQuotes;
  TQuoteLabel* lbl_ShowNotice = nullptr;
  TQuoteWindowMenu* FMenu = nullptr;  // owned by the window (a child object)
  bool FRefetch = false;              // the shown entries changed while a fetch was in flight
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  int FTag = 0;                     // 1 once the show steps have run
  bool FFirstFramePending = false;  // the window system shows the frame handed over as it mapped
  bool FLayoutPending = false;
  bool FHaveQuotes = false;     // a fetch result has been shown
  uint32_t FLastStartTick = 0;  // the tick count at which the last refresh started
  int64_t FFundsAskedMs = 0;    // when the fund rows were last asked (0: not yet)
  std::string FHoldingsError;   // the failure to read the holdings last logged
  std::shared_ptr<TUiThreadPost> FPost;
  std::unique_ptr<TQuoteFetchRunner> FFetch;
  std::unique_ptr<IGlobalHotkey> FShowHideHotkey;
  bool FShowHideKeyFailed = false;
  bool FQuotesHidden = false;
  QPoint FShownPos;
  TMarketDayCheck FDayCheck;  // what the quote service showed of each market's day
  TMarketState FMarket;
  std::unique_ptr<TDayProbeRunner> FDayProbe;
  bool FHasUpdate = false;  // a fetch has succeeded; FLastUpdate is its local time
  TLocalTime FLastUpdate;
  uint64_t FUpdates = 0;  // successful fetches so far
  std::string FTipText;   // what the tooltip shows now
  std::string FFailure;   // what the last refresh failed with (RefreshFailureText); empty: none
  std::function<void(const std::string&)> FTrace;
  std::string FTracedRows;
  std::unique_ptr<TPriceAlertPresenter> FPriceAlerts;
  std::array<QSize, kColumnCount> FLaidOutSizes;  // the column sizes of the last layout
  QSize FArrangedSize;                            // the window's size after the last layout
  std::unique_ptr<IGlobalHotkey> FMoneyHotkey;
  std::unique_ptr<IGlobalHotkey> FGroupHotkey;
  bool FMoneyKeyFailed = false;
  bool FGroupKeyFailed = false;
  bool FHotkeysSuspended = false;
  TAutoHide FAutoHide;
  std::unique_ptr<IScreenPrivacy> FPrivacy;
  bool FFullScreenWatched = false;  // the privacy service tells of full screens itself
  std::unique_ptr<TCaptureGuard> FCaptureGuard;
  QTimer* FAutoHideTimer = nullptr;
  std::unique_ptr<IClockJumpWatch> FClockJumps;
  TTickerView* FTicker = nullptr;    // a child of the window
  std::unique_ptr<TTrayIcon> FTray;  // destroyed first: it leaves the window's timer and menu
};
