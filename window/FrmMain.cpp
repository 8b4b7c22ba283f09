#include "window/FrmMain.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/BackgroundRead.h"
#include "model/DayProbeRunner.h"
#include "model/FundRows.h"
#include "model/Global.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "model/QuoteFetchRunner.h"
#include "model/QuoteRow.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "model/TodayAlerts.h"
#include "model/WarningInfo.h"
#include "model/WatchGroups.h"
#include "model/WatchListStore.h"
#include "platform/ClockJumpWatch.h"
#include "platform/GlobalHotkey.h"
#include "platform/Notifier.h"
#include "platform/ScreenPrivacy.h"
#include "platform/UrlOpener.h"
#include "platform/WindowDrag.h"
#include "platform/WindowService.h"
#include "quotes/CurStockAPI.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "rt/RTCore.h"
#include "rt/RTLog.h"
#include "ui/UiFonts.h"
#include "ui/UiThreadPost.h"
#include "window/CaptureGuard.h"
#include "window/PriceAlertPresenter.h"
#include "window/QuoteLabel.h"
#include "window/TickerView.h"

namespace {

constexpr int kMinClientWidth = 80;
constexpr int kMinClientHeight = 20;
constexpr int kMinNoticeFont = 20;
// The smallest font the columns are shrunk to so that the window fits its screen.
constexpr int kMinFitFontSize = 10;
constexpr char kSettingsNotSaved[] = "设置未能保存（窗口位置）：";

// Ends the process at once: the position is stored and nothing else is left to do.
void ExitAtOnce(int code) {
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace

void TFrmMain::SetShowConfigHandler(std::function<void()> handler) {
  FShowConfig = std::move(handler);
}

void TFrmMain::SetTerminateHandler(std::function<void(int)> handler) {
  FTerminate = std::move(handler);
}

TFrmMain::TFrmMain(TGlobal& global, std::unique_ptr<IWindowService> windows,
                   std::unique_ptr<IGlobalHotkey> hotkey, QWidget* parent)
    : QWidget(parent),
      FGlobal(global),
      FTerminate(ExitAtOnce),
      FOpenUrl([](const std::string& url) { OpenUrlInBrowser(url); }),
      FWindows(std::move(windows)),
      FHotkey(std::move(hotkey)) {
  // No border, above the others, no taskbar entry (a tool window).
  setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
  setAttribute(Qt::WA_QuitOnClose, false);
  // The window above the others almost never has the focus: its tooltip (the markets' state,
  // shown over every row, as the columns have no tooltip of their own) shows without it.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  setFont(SansSerifFont(9));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Button));
  setPalette(pal);

  // Code and name to the left, the figures to the right.
  for (size_t i = 0; i < kColumnCount; ++i) {
    FArrayLable[i] = new TQuoteLabel(i <= Col_Name ? Qt::AlignLeft : Qt::AlignRight, this);
    new TWindowDrag(this, FArrayLable[i]);
  }
  lbl_ShowNotice = new TQuoteLabel(Qt::AlignLeft, this);
  QPalette np = lbl_ShowNotice->palette();
  np.setColor(QPalette::WindowText, QColor(0, 90, 200));
  lbl_ShowNotice->setPalette(np);
  lbl_ShowNotice->setCursor(Qt::PointingHandCursor);
  lbl_ShowNotice->hide();
  auto* noticeDrag = new TWindowDrag(this, lbl_ShowNotice);
  noticeDrag->SetUseSystemMove(false);  // the end of the drag opens the address
  noticeDrag->SetOnDragEnd([this] { NoticeDragEnded(); });

  FMenu = new TQuoteWindowMenu(*this, FGlobal);

  // One shot, armed for whatever is due next (ScheduleTimer1); precise, as it may wait for
  // hours until a session opens.
  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  Timer1->setTimerType(Qt::PreciseTimer);
  connect(Timer1, &QTimer::timeout, this, &TFrmMain::Timer1Timer);
  Timer2 = new QTimer(this);
  Timer2->setInterval(400);
  Timer2->setSingleShot(true);
  connect(Timer2, &QTimer::timeout, this, &TFrmMain::Timer2Timer);

  if (FHotkey) FHotkey->SetHandler([this](uint32_t vk) { WMHotKey(vk); });
  FPost = std::make_shared<TUiThreadPost>(this);
  FPriceAlerts = std::make_unique<TPriceAlertPresenter>(*this, FGlobal, CreateNotifier());
  FormCreate();
  SetUpCompact();
  SubscribeSettings();
  FWatchListSubscription = TWatchListStore(FGlobal).Subscribe(
      [this](TWatchListChanges changes) { FollowWatchList(changes); });
  // Closures the quote service reveals count with the calendars' (MarketDayCheck.h).
  FMarket.AttachDayCheck(&FDayCheck);
  SubscribeDiscretion();
}

TFrmMain::~TFrmMain() {
  // Results of fetches and reads still under way are dropped from here on.
  FPost->Close();
  FFetch.reset();
  FDayProbe.reset();
  if (FHotkey) FHotkey->Unregister();
  if (FShowHideHotkey) FShowHideHotkey->Unregister();
  if (FMoneyHotkey) FMoneyHotkey->Unregister();
  if (FGroupHotkey) FGroupHotkey->Unregister();
}

void TFrmMain::FormCreate() {
  FTag = 0;
  setWindowTitle(QStringLiteral("Quovix"));
  // First use of the context: opens the database and loads the display settings; the list
  // holds every group's entries and shows the remembered group.
  FGlobal.WatchGroups().Load(FGlobal.SQLiteDB(), FGlobal.ShowStockList());
  FSettings = std::make_unique<TAppSettings>(FGlobal.SQLiteDB(), *FGlobal.ShowMode());
  FSettings->Load();
  for (TQuoteLabel* l : FArrayLable) {
    l->SetText("");
    l->resize(0, l->height());
  }
  ApplyOpacity();  // before the native window is made: it decides its alpha channel
  if (FWindows) {
    FWindows->SetWindowClass(this, "TFrmMain");
    FWindows->HideFromTaskbar(this);
  }
}

void TFrmMain::paintEvent(QPaintEvent* event) {
  if (FFirstFramePending) {
    // After this paint has reached the screen (Qt flushes it before it runs posted work).
    FFirstFramePending = false;
    QTimer::singleShot(0, this, [this] {
      if (FWindows) FWindows->FirstFramePainted(this);
    });
  }
  if (!testAttribute(Qt::WA_TranslucentBackground)) return QWidget::paintEvent(event);
  // A window with an alpha channel gets no background of Qt's: its colour at its own alpha
  // replaces what lay there.
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(event->rect(), palette().color(QPalette::Window));
}

void TFrmMain::setVisible(bool visible) {
  if (visible && !isVisible()) {
    // The show steps lay the window out and place it before it maps (a layout while it is
    // being shown would map it at once, empty, and the paint would wait for the remaining
    // steps).
    FormShow();
    // Hidden by itself from the start (the hide hours, a full-screen window): it maps when
    // they end.
    if (FQuotesHidden) return;
    PrepareFirstFrame();
  }
  QWidget::setVisible(visible);
}

void TFrmMain::PrepareFirstFrame() {
  if (!FWindows) return;
  // Drawn now, as it maps, and shown by the window system from the moment it maps: a
  // compositor shows the window with its content, never empty until its first paint.
  FWindows->SetFirstFrame(this, grab().toImage());
  FFirstFramePending = true;
}

void TFrmMain::FormShow() {
  if (FTag == 1) return;
  FTag = 1;
  if (FWindows) {
    FWindows->HideFromTaskbar(this);
    if (Topmost()) FWindows->SetTopmost(this, true);
  }
  CheckWarningInfo();
  RefreshStock(true);

  RegisterStoredKeys();
  WatchClockJumps();

  const int left = FSettings->Int(TSetting::WindowLeft);
  const int top = FSettings->Int(TSetting::WindowTop);
  const QRect area = WorkAreaAt(QPoint(left, top));
  move(ClampToWorkArea(left, area.left(), area.width(), width()),
       ClampToWorkArea(top, area.top(), area.height(), height()));
  Timer2->start();
  // A store that is only read (one of a newer schema) is said once, after the window shows
  // its list.
  if (const std::string why = FGlobal.SQLiteDB().ReadOnlyReason(); !why.empty())
    QTimer::singleShot(0, this, [why] { TRTCore::ShowMsg(why, MES_WARNING); });
  StartAutoHide();
  ScheduleTimer1();
}

bool TFrmMain::NoticeMode() {
  // The update state exists once the show handler has evaluated it.
  return FTag == 1 && FGlobal.WarningInfo().WarningType != WarningType_None;
}

bool TFrmMain::Refreshing() const {
  return FFetch && FFetch->Busy();
}

void TFrmMain::CheckWarningInfo() {
  // The stored state decides the mode at once; a read of the page that is due runs in the
  // background and switches to the notice when it finds a newer version.
  TWarningInfo& info = FGlobal.WarningInfoWithoutRead();
  info.Evaluate();
  if (!info.ReadDue()) return;
  ReadRemoteInfoInBackground(
      info.RemoteInfoUrl(), info.NoticePublicKey(), TUiThreadPost::Poster(FPost),
      [this](std::optional<TSignedNotice> read) {
        const bool before = NoticeMode();
        try {
          FGlobal.WarningInfo().ApplyRemoteRead(std::move(read));
        } catch (const std::exception& e) {
          std::fprintf(stderr, "quovix: storing the remote info failed: %s\n", e.what());
        }
        if (NoticeMode() == before) return;
        ArrangeLabels(FGlobal.ShowMode()->FontSize);
        ScheduleTimer1();  // notice mode fetches nothing
      });
}

void TFrmMain::ApplyColumnSwitches() {
  const TShowMode& m = *FGlobal.ShowMode();
  for (int c = 0; c < Col_Count; ++c)
    FArrayLable[c]->setVisible(ColumnShown(m, static_cast<TQuoteColumn>(c)));
}

void TFrmMain::RefreshStock(bool calcWH, const TMarketFlags& markets, bool funds) {
  if (FQuotesHidden) {
    // Nothing is fetched while hidden, unless price alerts wait for quotes (they still
    // tell through the desktop notification); showing again fetches and lays out.
    if (calcWH) FLayoutPending = true;
    if (!FPriceAlerts->NeedsQuotes()) return;
    calcWH = false;
  }
  TShowStockList& list = FGlobal.ShowStockList();
  if (calcWH) {
    ApplyColumnSwitches();
    ShowRows();
    ArrangeLabels(FGlobal.ShowMode()->FontSize);
  }
  if (!FFetch)
    FFetch =
        std::make_unique<TQuoteFetchRunner>(FGlobal.CurStockAPI(), TUiThreadPost::Poster(FPost));
  // The full records only while a column shows their figures; still one request.
  list.FullQuotes = FGlobal.ShowMode()->AnyDayFigureShown();
  if (!FFetch->Start(
          list, TimeShow, [this, calcWH] { FetchApplied(calcWH); }, markets, funds)) {
    // A fetch is in flight: this one is skipped; its layout request runs when that one ends.
    if (calcWH) FLayoutPending = true;
    return;
  }
  // The next refresh falls due counted from this start; the timer is armed for it when the
  // fetch ends.
  FLastStartTick = TRTClock::Instance().TickCount();
  if (funds) FFundsAskedMs = TRTClock::Instance().UnixMs();
  ScheduleTimer1();
}

void TFrmMain::FetchApplied(bool calcWH) {
  if (FRefetch) {
    // The result is of the entries shown before: the new ones are fetched now.
    FRefetch = false;
    RefreshStock(true);
    return;
  }
  TShowStockList& list = FGlobal.ShowStockList();
  // A failed first refresh leaves the codes and names with "--"; a failed later one keeps the
  // last good quotes, marked (TStockInfo::Stale), and the tooltip says what failed.
  FHaveQuotes = AnyQuoteShown(list);
  FFailure = RefreshFailureText(list);
  const TRTClock& clock = TRTClock::Instance();
  // A mark came or went: lay out again.
  if (FPriceAlerts->Apply(list, ClosedByQuotes(clock.UnixMs()))) calcWH = true;
  if (list.LastErrorCode == E_None) {
    FHasUpdate = true;
    FLastUpdate = clock.LocalNow();
    ++FUpdates;
  }
  ShowRows();
  ShowMarketState(clock.UnixMs());
  if (FLayoutPending) {
    FLayoutPending = false;
    calcWH = true;
    ApplyColumnSwitches();
  }
  // Rows that came, went or changed width move the columns and resize the window (a window
  // that started without quotes would otherwise stay header-sized).
  if (ColumnSizes() != FLaidOutSizes) calcWH = true;
  if (calcWH) ArrangeLabels(FGlobal.ShowMode()->FontSize);
  emit QuotesShown();
  ScheduleTimer1();  // the next refresh counts from this one's start
}

QRect TFrmMain::WorkAreaAt(const QPoint& point) const {
  // A screen other than the primary one keeps a window put there; the window service knows
  // the primary one's panels.
  QScreen* screen = QGuiApplication::screenAt(point);
  if (screen != nullptr && screen != QGuiApplication::primaryScreen())
    return screen->availableGeometry();
  return FWindows ? FWindows->WorkArea() : QRect(0, 0, 1024, 768);
}

void TFrmMain::KeepOnScreen(const QSize& size) {
  if (FTag == 0) return;  // the first show places it
  const QRect window(pos(), size);
  const QRect area = WorkAreaAt(window.center());
  if (area.contains(window)) return;
  move(ClampToWorkArea(x(), area.left(), area.width(), size.width()),
       ClampToWorkArea(y(), area.top(), area.height(), size.height()));
}

void TFrmMain::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The window system may take a new size later than the layout asked for it (the sizes
  // tried on the way to a fitting font are passed over).
  if (size() == FArrangedSize) KeepOnScreen(size());
}

void TFrmMain::ArrangeLabels(uint8_t fontSize) {
  QSize laidOut = LayOutLabels(fontSize);
  // Too wide for the screen (a large font with every column): the columns shrink until it fits.
  const int room = WorkAreaAt(QRect(pos(), laidOut).center()).width() - 20;
  for (int size = fontSize - 1; laidOut.width() > room && size >= kMinFitFontSize && !NoticeMode();
       --size)
    laidOut = LayOutLabels(static_cast<uint8_t>(size));
  FArrangedSize = laidOut;
  KeepOnScreen(laidOut);
}

QSize TFrmMain::LayOutLabels(uint8_t fontSize) {
  int clientW = 0, clientH = 0;
  if (NoticeMode()) {
    const TWarningInfo& info = FGlobal.WarningInfo();
    lbl_ShowNotice->SetText("");
    lbl_ShowNotice->SetLabelFont(SansSerifFont(std::max<int>(fontSize, kMinNoticeFont)));
    lbl_ShowNotice->SetText(info.WarningText);
    lbl_ShowNotice->show();
    lbl_ShowNotice->move(1, 0);
    clientW = std::max(kMinClientWidth, lbl_ShowNotice->x() + lbl_ShowNotice->width());
    clientH = std::max(kMinClientHeight, lbl_ShowNotice->height());
    for (TQuoteLabel* l : FArrayLable) l->hide();
    FTicker->hide();
  } else if (TickerShown()) {
    const QSize ticker = LayOutTicker(fontSize);
    clientW = std::max(kMinClientWidth, ticker.width());
    clientH = std::max(kMinClientHeight, ticker.height());
  } else {
    lbl_ShowNotice->hide();
    FTicker->hide();
    int x = 1;
    for (TQuoteLabel* l : FArrayLable) {
      l->SetLabelFont(SansSerifFont(fontSize));
      if (l->isHidden()) continue;
      l->move(x, 0);
      x += l->width();
    }
    clientW = std::max(kMinClientWidth, x);
    clientH = std::max(kMinClientHeight, FArrayLable[Col_ZF]->height());
  }
  setFixedSize(clientW, clientH);
  FLaidOutSizes = ColumnSizes();
  return {clientW, clientH};
}

void TFrmMain::Timer2Timer() {
  Timer2->stop();
  if (IsDefaultWatchList(FGlobal.ShowStockList()) && FShowConfig) FShowConfig();
}

void TFrmMain::ShowMarketState(int64_t unixMs) {
  const TShowStockList& list = FGlobal.ShowStockList();
  const TMarketFlags shown = MarketsShown(list);
  TMarketFlags open{};
  std::vector<std::pair<TMarket, TMarketPhase>> phases;
  for (int i = 0; i < kMarketCount; ++i) {
    if (!shown[i]) continue;
    const auto market = static_cast<TMarket>(i);
    const TMarketPhase phase = FMarket.Phase(market, MarketTime(market, unixMs));
    open[i] = phase == TMarketPhase::Trading;
    phases.emplace_back(market, phase);
  }
  // Runs every second: labels repaint and the tooltip is set only when they change. The rows
  // as they stand now give the dimming of the painted ones.
  TRowOptions o = RowOptions();
  o.Open = open;
  const TQuoteRows now = BuildQuoteRows(list, o);
  const TMoneyView& money = o.Money;
  const std::vector<bool> dimmed = DimmedLinesOf(now.Rows);
  ShowTicker(o);
  for (TQuoteLabel* l : FArrayLable) l->SetDimmedLines(dimmed);
  for (size_t i = 0; i < FRows.size(); ++i) FRows[i].Dimmed = i < dimmed.size() && dimmed[i];
  if (FTrace) TraceRows();
  std::string tip = MarketStateText(phases, FHasUpdate, FLastUpdate, FFailure);
  const std::string gap = FMarket.CalendarGapText(shown, unixMs);
  if (!gap.empty()) tip += "\n" + gap;
  // Which group the rows are of, once there is more than one.
  const TWatchGroups& groups = FGlobal.WatchGroups();
  if (groups.Groups().size() > 1)
    if (const TWatchGroup* shownGroup = groups.FindById(list.ShownGroup))
      tip = "分组：" + shownGroup->Name + "\n" + tip;
  // The tooltip ends with the totals of the holdings, masked with the columns.
  if (money.Holdings != nullptr)
    for (const std::string& line : TotalLinesText(now.Totals, money.Hidden)) tip += "\n" + line;
  if (tip == FTipText) return;
  FTipText = std::move(tip);
  setToolTip(QString::fromStdString(FTipText));
  if (FTrace) FTrace("TIP " + FTipText);
}

void TFrmMain::ApplyOpacity() {
  const bool backgroundOnly = FSettings->Bool(TSetting::BackgroundOnlyAlpha);
  const int alpha = FSettings->Int(TSetting::AlphaBlend);
  if (backgroundOnly != testAttribute(Qt::WA_TranslucentBackground)) {
    // A window's alpha channel is chosen when its native window is made: one made already
    // is made anew and given its place and kind again.
    const bool shown = isVisible();
    const QPoint at = pos();
    setAttribute(Qt::WA_TranslucentBackground, backgroundOnly);
    if (!backgroundOnly) setAttribute(Qt::WA_NoSystemBackground, false);
    if (testAttribute(Qt::WA_WState_Created)) {
      destroy();
      create();
      move(at);
      if (FWindows) FWindows->SetWindowClass(this, "TFrmMain");
      if (shown) show();
      if (FWindows && shown) {
        FWindows->HideFromTaskbar(this);
        if (Topmost()) FWindows->SetTopmost(this, true);
      }
    }
  }
  // The background in the window's colour at the chosen alpha, the text whole; or the whole
  // window at it.
  QPalette pal = palette();
  QColor background = pal.color(QPalette::Button);
  background.setAlpha(backgroundOnly ? alpha : 255);
  pal.setColor(QPalette::Window, background);
  setPalette(pal);
  if (FWindows) FWindows->SetOpacity(this, backgroundOnly ? 255 : alpha);
}

void TFrmMain::SetQuotesHidden(bool hidden) {
  if (hidden)
    FAutoHide.UserHide();
  else
    FAutoHide.UserShow();
  if (FAutoHide.Hidden() == FQuotesHidden) {
    if (!FQuotesHidden) raise();
    return;
  }
  MapQuotes(FAutoHide.Hidden());
}

void TFrmMain::MapQuotes(bool hidden) {
  FQuotesHidden = hidden;
  UpdateFullScreenPoll();  // a window the user hid has nothing to hide for a full screen
  if (hidden) {
    FShownPos = pos();
    hide();
    ScheduleTimer1();  // a hidden window fetches nothing and shows no phases
    return;
  }
  // The window manager forgets the states of an unmapped window: ask for them again.
  if (FWindows) FWindows->HideFromTaskbar(this);
  show();
  move(FShownPos);
  if (FWindows && Topmost()) FWindows->SetTopmost(this, true);
  RefreshStock(false);
}

bool TFrmMain::ShowGroup(int64_t groupId) {
  if (FGlobal.WatchGroups().FindById(groupId) == nullptr) return false;
  try {
    TWatchListStore(FGlobal).ShowGroup(groupId);  // its notice shows the group
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: the shown group could not be stored: %s\n", e.what());
    return false;
  }
  return true;
}

void TFrmMain::ReloadWatchList() {
  TSQLiteDB& db = FGlobal.SQLiteDB();
  try {
    db.RemoveTableCache(TSQLiteDBCacheName::Table_ALL);  // another process wrote the store
    // The window and an open settings dialog follow its notice.
    TWatchListStore(FGlobal).Reload();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: the watch list could not be read again: %s\n", e.what());
  }
}

void TFrmMain::FollowWatchList(TWatchListChanges changes) {
  using C = TWatchListChange;
  TShowStockList& list = FGlobal.ShowStockList();
  const TRTClock& clock = TRTClock::Instance();
  // The alerts' marks follow their rules at once, judged on the quotes at hand as a refresh
  // would judge them.
  if (changes.Has(C::Alerts) || changes.Has(C::Holdings))
    FPriceAlerts->Apply(list, ClosedByQuotes(clock.UnixMs()));
  if (changes.Has(C::ShownCodes)) {
    // Another group's entries, or entries without a quote, wait for theirs ("--").
    if (changes.Has(C::ShownGroup) || !AnyQuoteShown(list)) FHaveQuotes = false;
    if (Refreshing()) FRefetch = true;  // the fetch in flight asked for the codes before
    RefreshStock(true);
    return;
  }
  if (FQuotesHidden) {
    FLayoutPending = true;  // laid out when the window shows again
    return;
  }
  ShowQuotesAgain();
}

void TFrmMain::contextMenuEvent(QContextMenuEvent* event) {
  FMenu->Exec(event->globalPos(), StockNumAt(event->pos()));
}

void TFrmMain::SetTopmost(bool on) {
  FMenu->TopmostItem()->setChecked(on);
  if (FWindows) FWindows->SetTopmost(this, on);
}

void TFrmMain::ShowConfig() {
  if (FShowConfig) FShowConfig();
}

void TFrmMain::NoticeDragEnded() {
  const std::string& url = FGlobal.WarningInfo().RemoteInfo.NewSoftUrl;
  if (!url.empty() && FOpenUrl) FOpenUrl(url);
}

void TFrmMain::closeEvent(QCloseEvent* event) {
  event->accept();
  FormClose();
}

void TFrmMain::FormClose() {
  try {
    // A store that is only read keeps its position; the user was told when the window showed.
    if (FGlobal.SQLiteDB().ReadOnlyReason().empty()) {
      FSettings->SetInt(TSetting::WindowLeft, x());
      FSettings->SetInt(TSetting::WindowTop, y());
    }
  } catch (const std::exception& e) {
    // A read-only folder or a full disk: the position is lost, which the user is told once;
    // the program still ends normally.
    std::fprintf(stderr, "quovix: the window position could not be saved: %s\n", e.what());
    TRTCore::ShowMsgError(kSettingsNotSaved + std::string(e.what()));
  } catch (...) {
    RTLogCaughtError("saving the window position");
    TRTCore::ShowMsgError(kSettingsNotSaved + std::string("未知错误"));
  }
  try {
    if (FHotkey) FHotkey->Unregister();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: the hotkey could not be released: %s\n", e.what());
  } catch (...) {
    RTLogCaughtError("releasing the closing hotkey");
  }
  if (FTerminate) FTerminate(0);
}
