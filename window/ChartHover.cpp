#include "window/ChartHover.h"

#include <cstdio>
#include <exception>
#include <optional>

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>

#include "model/Global.h"
#include "model/Holdings.h"
#include "model/KLineChart.h"
#include "model/MinuteChart.h"
#include "model/MinuteFetchRunner.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "model/WakeSchedule.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "rt/Settings.h"
#include "ui/FrmMinuteChart.h"
#include "ui/KLineView.h"
#include "ui/MinuteChartView.h"
#include "ui/UiThreadPost.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

TChartHover::TChartHover(TFrmMain& frm, TGlobal& global, TFetch fetch, TKLineFetch klineFetch)
    : QObject(&frm), FFrm(frm), FGlobal(global), FPost(std::make_shared<TUiThreadPost>(this)) {
  const std::string url = TQuovixSettings::Current().TencentMinuteUrl;
  if (!fetch) {
    auto source = std::make_shared<TMinuteLineSource>(url);
    fetch = [source](const std::string& code) { return source->Fetch(code); };
  }
  if (!klineFetch) {
    // A source of its own: each runner's worker keeps its own connection.
    auto source = std::make_shared<TMinuteLineSource>(url);
    klineFetch = [source](const std::string& code) { return source->FetchKLine(code); };
  }
  FRunner = std::make_unique<TMinuteFetchRunner>(std::move(fetch), TUiThreadPost::Poster(FPost));
  FKLineRunner = std::make_unique<TKLineFetchRunner>(
      std::move(klineFetch), TUiThreadPost::Poster(FPost), TKLineCache(), "K-line");
  FTimer = new QTimer(this);
  FTimer->setSingleShot(true);
  FTimer->setInterval(HoverDelayMs);
  connect(FTimer, &QTimer::timeout, this, &TChartHover::HoverRested);
  FExtendedTimer = new QTimer(this);
  FExtendedTimer->setSingleShot(true);
  FExtendedTimer->setTimerType(Qt::PreciseTimer);  // may wait for hours until a session
  connect(FExtendedTimer, &QTimer::timeout, this, &TChartHover::ExtendedTick);
  // A US row that comes while New York is in a session is followed from its first quotes; a
  // jump of the clock moves the next session.
  connect(&frm, &TFrmMain::QuotesShown, this, [this] {
    if (FExtendedTimer->isActive() && FExtendedTimer->remainingTime() <= kExtendedTickMs) return;
    if (MarketsShown(FGlobal.ShowStockList())[static_cast<size_t>(TMarket::US)] &&
        UsSessionNow() != TExtendedSession::None)
      FExtendedTimer->start(kExtendedTickMs);
  });
  connect(&frm, &TFrmMain::ClockJumped, this, &TChartHover::ArmExtendedTimer);
  FMoneyMask = frm.Settings().Subscribe(TSetting::HideMoney, [this] { FollowMoneyMask(); });
  ArmExtendedTimer();
  frm.setMouseTracking(true);
  frm.installEventFilter(this);
  for (int c = 0; c < static_cast<int>(kColumnCount); ++c) {
    frm.ColumnLabel(c)->setMouseTracking(true);
    frm.ColumnLabel(c)->installEventFilter(this);
  }
}

TChartHover::~TChartHover() {
  // Lines still on their way are dropped from here on.
  FPost->Close();
  FRunner.reset();
  FKLineRunner.reset();
}

TFrm_MinuteChart* TChartHover::ChartWindow() const {
  return FChart && FChart->isVisible() ? FChart.get() : nullptr;
}

bool TChartHover::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseMove: {
      if (watched == FChart.get()) break;  // not a row of the window
      auto* widget = static_cast<QWidget*>(watched);
      const QPoint at =
          widget->mapTo(&FFrm, static_cast<QMouseEvent*>(event)->position().toPoint());
      PointerAt(at.y());
      break;
    }
    case QEvent::KeyPress:
      if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_K && ChartWindow() != nullptr) {
        TogglePage();
        return true;
      }
      break;
    case QEvent::Leave:
      // Into the chart window (to click its title bar): it stays until the pointer leaves it.
      if (watched == FChart.get()) {
        if (!FFrm.frameGeometry().contains(QCursor::pos())) {
          FLine = -1;
          CloseChart();
        }
        break;
      }
      if (watched == &FFrm && ChartWindow() != nullptr && PointerOnChart()) break;
      [[fallthrough]];
    case QEvent::Hide:
    case QEvent::MouseButtonPress:
      if (watched == FChart.get()) break;
      // The window's own leave (moving between its columns leaves only a column), its
      // hiding, or a click (a drag or the menu): the chart goes.
      if (watched == &FFrm || event->type() == QEvent::MouseButtonPress) {
        FLine = -1;
        FTimer->stop();
        CloseChart();
      }
      break;
    case QEvent::ToolTip:
      // The chart takes the tooltip's place while it is open: both would cover the rows.
      return ChartWindow() != nullptr;
    default:
      break;
  }
  return false;
}

void TChartHover::PointerAt(int y) {
  const int line = FFrm.RowAt(y);
  if (line == FLine) return;
  FLine = line;
  CloseChart();
  if (line < 0 || FFrm.NoticeMode()) {
    FTimer->stop();
    return;
  }
  FTimer->start();
}

void TChartHover::HoverRested() {
  const std::vector<TQuoteRow>& rows = FFrm.Rows();
  if (FLine < 0 || FLine >= static_cast<int>(rows.size())) return;
  const TQuoteRow& row = rows[static_cast<size_t>(FLine)];
  if (row.Kind != TRowKind::Entry) return;
  // The entry of the row painted (none when it left the list since).
  const TStockInfo* item = FGlobal.ShowStockList().GetStockInfoItem(row.StockNum);
  if (item == nullptr) return;
  const std::string code = item->StockNum;
  const TMarket market = item->Market();
  if (!FChart) {
    FChart = std::make_unique<TFrm_MinuteChart>();
    FChart->installEventFilter(this);
    connect(FChart.get(), &TFrm_MinuteChart::PageToggleRequested, this, &TChartHover::TogglePage);
  }
  FChart->SetPage(static_cast<TFrm_MinuteChart::TPage>(FPage));
  const QString title = QString::fromStdString(item->DisplayName() + " " + item->RealStock6Num());
  FChart->SetTitle(title);
  FShownCode = code;
  const int upDown = FFrm.UpDownChoice();
  auto show = [this, code, market, upDown](const TMinuteLine& line) {
    TMinuteChart chart = BuildMinuteChart(line, market);
    if (market == TMarket::US && line.Ok) {
      FExtended.Put(code, line, TRTClock::Instance().TickCount());
      if (const TExtendedQuote* q = FExtended.Shown(code, UsSessionNow()))
        chart.Extended = ExtendedQuoteText(*q);
    }
    FChart->View()->SetChart(std::move(chart), upDown);
  };
  // A US row is asked for by the code its last Tencent quote qualified (AAPL.OQ).
  const std::string request = MinuteRequestCode(code, item->QuoteCode);
  FShownRequest = request;
  if (FPage == TFrm_MinuteChart::Page_KLine) ShowKLine();
  if (request.empty()) {
    show(TMinuteLine{});  // no quote record named the code to ask for
  } else {
    FChart->View()->SetLoading();
    FRunner->Request(request, [this, code, show](const TMinuteLine& line) {
      if (FShownCode == code) show(line);
    });
  }
  FChart->ShowBeside(FFrm.frameGeometry(), FFrm.mapToGlobal(QPoint(0, FFrm.RowTop(FLine))).y());
  QToolTip::hideText();
  if (FTrace) FTrace("CHART " + title.toStdString());
}

void TChartHover::CloseChart() {
  FRunner->Cancel();
  FKLineRunner->Cancel();
  FShownCode.clear();
  FShownRequest.clear();
  if (!FChart || !FChart->isVisible()) return;
  FChart->hide();
  if (FTrace) FTrace("CHART -");
}

TExtendedSession TChartHover::UsSessionNow() {
  const TLocalTime ny = MarketTime(TMarket::US, TRTClock::Instance().UnixMs());
  return UsExtendedSessionAt(ny, FMarket.IsClosedDay(TMarket::US, ny));
}

void TChartHover::FollowMoneyMask() {
  // The money mask switched while the K-line shows: drawn again (from the kept line).
  if (ChartWindow() != nullptr && FPage == TFrm_MinuteChart::Page_KLine &&
      FKLineHidden != (FGlobal.ShowMode()->HideMoney == 1))
    ShowKLine();
}

void TChartHover::ArmExtendedTimer() {
  if (MarketsShown(FGlobal.ShowStockList())[static_cast<size_t>(TMarket::US)] &&
      UsSessionNow() != TExtendedSession::None) {
    FExtendedTimer->start(kExtendedTickMs);
    return;
  }
  // Asleep until New York's next extended session begins.
  const int64_t now = TRTClock::Instance().UnixMs();
  const std::optional<int64_t> at = NextMinuteWhere(now, now + kMaxSleepMs, [this](int64_t ms) {
    const TLocalTime ny = MarketTime(TMarket::US, ms);
    return UsExtendedSessionAt(ny, FMarket.IsClosedDay(TMarket::US, ny)) != TExtendedSession::None;
  });
  FExtendedTimer->start(static_cast<int>(at ? *at - now : kMaxSleepMs));
}

void TChartHover::ExtendedTick() {
  FollowMoneyMask();
  ArmExtendedTimer();
  const TShowStockList& list = FGlobal.ShowStockList();
  const TExtendedSession session = UsSessionNow();
  FExtended.Prune(list);
  FFrm.ColumnLabel(Col_Price)->SetLineTips(ExtendedTipsOf(FFrm.Rows(), FExtended, session));
  // Only while no chart is open or about to open: the runner answers one question at a time.
  if (!FShownCode.empty() || FTimer->isActive() || FRunner->Busy() || !FFrm.isVisible() ||
      FFrm.NoticeMode())
    return;
  const std::string due = FExtended.NextDue(list, session, TRTClock::Instance().TickCount());
  const TStockInfo* item = due.empty() ? nullptr : list.GetStockInfoItem(due);
  if (item == nullptr) return;
  // A line the hover fetched within the minute comes from the runner at once.
  FRunner->Request(MinuteRequestCode(due, item->QuoteCode), [this, due](const TMinuteLine& line) {
    FExtended.Put(due, line, TRTClock::Instance().TickCount());
    const TExtendedQuote* q = FExtended.Shown(due, UsSessionNow());
    if (FTrace && q != nullptr) FTrace("EXT " + due + " " + ExtendedQuoteText(*q));
  });
}

bool TChartHover::PointerOnChart() const {
  // The gap between the two windows counts as the chart's.
  return FChart && FChart->frameGeometry().adjusted(-12, -12, 12, 12).contains(QCursor::pos());
}

void TChartHover::TogglePage() {
  FPage = FPage == TFrm_MinuteChart::Page_KLine ? TFrm_MinuteChart::Page_Minute
                                                : TFrm_MinuteChart::Page_KLine;
  if (!FChart) return;
  FChart->SetPage(static_cast<TFrm_MinuteChart::TPage>(FPage));
  if (FPage == TFrm_MinuteChart::Page_KLine && !FShownCode.empty()) ShowKLine();
  if (FTrace && ChartWindow() != nullptr)
    FTrace(FPage == TFrm_MinuteChart::Page_KLine ? "PAGE 日K" : "PAGE 分时");
}

void TChartHover::ShowKLine() {
  const std::string code = FShownCode;
  if (FShownRequest.empty()) {
    FChart->KLine()->SetChart({}, 0);  // no code to ask for
    return;
  }
  // The holding's cost, unless the money is hidden.
  std::optional<double> cost;
  try {
    if (const THolding* h = FGlobal.Holdings().Find(code)) cost = CostPrice(h->Cost);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quovix: the holdings could not be read: %s\n", e.what());
  }
  const bool hidden = FGlobal.ShowMode()->HideMoney == 1;
  FKLineHidden = hidden;
  const int upDown = FGlobal.ShowMode()->UpDownColor;
  FChart->KLine()->SetLoading();
  FKLineRunner->Request(FShownRequest, [this, code, cost, hidden, upDown](const TKLine& k) {
    if (FShownCode == code) FChart->KLine()->SetChart(BuildKLineChart(k, cost, hidden), upDown);
  });
}
