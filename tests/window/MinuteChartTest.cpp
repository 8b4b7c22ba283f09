// The chart on hover on the offscreen platform: the chart drawn to an image (the dashed
// previous close, the stretches above and below it in the window's up/down colours), its
// window that never takes the focus and where it goes, and the real quote window's rows
// opening and closing it with one fetch per code per minute.
#include <QCursor>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "model/Global.h"
#include "model/Holdings.h"
#include "model/KLineChart.h"
#include "model/MinuteChart.h"
#include "model/MinuteFetchRunner.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "quotes/CurStockAPI.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "ui/FrmMinuteChart.h"
#include "ui/KLineView.h"
#include "ui/MinuteChartView.h"
#include "window/ChartHover.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

namespace {

// A day that opens at the previous close (10), stays at 12 from 10:00 to 10:30 and at 8 from
// 14:00 to 14:30.
TMinuteLine Day() {
  TMinuteLine line;
  line.Ok = true;
  line.Date = "20241220";
  line.PrevClose = 10.0;
  line.Points = {{930, 10}, {1000, 12}, {1030, 12}, {1400, 8}, {1430, 8}, {1500, 10}};
  return line;
}

QRgb PixelAt(const QImage& image, QPointF at) {
  return image.pixel(at.toPoint()) & 0xFFFFFF;
}

// Days 1..n closing at 10, 11, ... (open one below, high one above the close, low one below
// the open), volume 100 * day; then a day that falls (open 40, close 30) and a flat one.
TKLine Days(int n) {
  TKLine k;
  k.Ok = true;
  for (int d = 1; d <= n; ++d) {
    const double close = 9 + d;
    k.Bars.push_back({QStringLiteral("2025-01-%1").arg(d, 2, 10, QLatin1Char('0')).toStdString(),
                      close - 1, close, close + 1, close - 2, 100.0 * d});
  }
  return k;
}

// Whether a pixel within one of at is rgb, or rgb blended with the white ground by at most a
// half (the averages are antialiased).
bool NearColour(const QImage& image, QPointF at, QRgb rgb) {
  const int want[3] = {qRed(rgb), qGreen(rgb), qBlue(rgb)};
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const QRgb got = image.pixel(at.toPoint() + QPoint(dx, dy));
      const int have[3] = {qRed(got), qGreen(got), qBlue(got)};
      bool near = true;
      for (int c = 0; c < 3; ++c)
        near = near && have[c] >= want[c] - 8 && have[c] <= (want[c] + 255) / 2 + 8;
      if (near) return true;
    }
  return false;
}

// The dashed line at y between from and to in rgb: enough of it, and gaps between.
bool Dashed(const QImage& image, double y, int from, int to, QRgb rgb) {
  int on = 0, runs = 0;
  bool in = false;
  for (int x = from; x < to; ++x) {
    const bool dash = PixelAt(image, QPointF(x, y)) == rgb;
    on += dash;
    runs += dash && !in;
    in = dash;
  }
  return on > (to - from) / 4 && on < (to - from) * 7 / 8 && runs >= 5;
}

}  // namespace

class MinuteChartTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

 private slots:
  void cleanup() { EndCase(); }

  void drawsPreviousCloseDashedAndStretchesInTheirColours_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<uint>("up");
    QTest::addColumn<uint>("down");
    QTest::newRow("red up") << int(UpDown_RedUp) << uint(kUpDownRed) << uint(kUpDownGreen);
    QTest::newRow("green up") << int(UpDown_GreenUp) << uint(kUpDownGreen) << uint(kUpDownRed);
    QTest::newRow("colours off") << int(UpDown_None) << uint(TMinuteChartView::kNeutralColor)
                                 << uint(TMinuteChartView::kNeutralColor);
  }
  void drawsPreviousCloseDashedAndStretchesInTheirColours() {
    QFETCH(int, choice);
    QFETCH(uint, up);
    QFETCH(uint, down);
    TMinuteChartView view;
    view.resize(360, 200);
    const TMinuteChart chart = BuildMinuteChart(Day(), TMarket::AShare);
    view.SetChart(chart, choice);
    const QImage image = view.grab().toImage();

    // The flat stretch at 12 (above the close) and the one at 8 (below), at their middles.
    const QPointF high = view.PlotPoint((chart.Points[1].X + chart.Points[2].X) / 2, 1);
    const QPointF low = view.PlotPoint((chart.Points[3].X + chart.Points[4].X) / 2, 0);
    QCOMPARE(PixelAt(image, high), QRgb(up));
    QCOMPARE(PixelAt(image, low), QRgb(down));

    // The previous close: grey dashes with gaps along its whole width, left of 10:00 and
    // right of 14:30 where the price line is elsewhere... sampled between 10:30 and 14:00.
    const double y = view.PlotPoint(0, chart.PrevCloseY).y();
    const int from = int(view.PlotPoint(chart.Points[2].X, 0).x()) + 4;
    const int to = int(view.PlotPoint(chart.Points[3].X, 0).x()) - 4;
    int grey = 0, gaps = 0, runs = 0;
    bool inDash = false;
    for (int x = from; x < to; ++x) {
      const bool dash = PixelAt(image, QPointF(x, y)) == TMinuteChartView::kPrevCloseColor;
      grey += dash;
      gaps += !dash;
      runs += dash && !inDash;
      inDash = dash;
    }
    QVERIFY2(grey > (to - from) / 4, qPrintable(QString::number(grey)));
    QVERIFY2(gaps > (to - from) / 8, "a solid line, not a dashed one");
    QVERIFY2(runs >= 5, qPrintable(QString::number(runs)));
  }

  // Up and down days in the window's colours, the flat one neutral; the scale puts the highest
  // high at the top and the lowest low at the bottom; the volume bars under them.
  void drawsCandlesScaledInTheirColours_data() {
    QTest::addColumn<int>("choice");
    QTest::addColumn<uint>("up");
    QTest::addColumn<uint>("down");
    QTest::newRow("red up") << int(UpDown_RedUp) << uint(kUpDownRed) << uint(kUpDownGreen);
    QTest::newRow("green up") << int(UpDown_GreenUp) << uint(kUpDownGreen) << uint(kUpDownRed);
    QTest::newRow("colours off") << int(UpDown_None) << uint(TKLineView::kNeutralColor)
                                 << uint(TKLineView::kNeutralColor);
  }
  void drawsCandlesScaledInTheirColours() {
    QFETCH(int, choice);
    QFETCH(uint, up);
    QFETCH(uint, down);
    TKLine k = Days(2);
    k.Bars.push_back({"2025-01-03", 40, 30, 41, 29, 1000});  // down, with the highest high
    k.Bars.push_back({"2025-01-06", 35, 35, 36, 34, 500});   // flat
    TKLineView view;
    view.resize(360, 200);
    const TKLineChart chart = BuildKLineChart(k, std::nullopt, false);
    view.SetChart(chart, choice);
    QCOMPARE(view.Message(), QString());
    const QImage image = view.grab().toImage();
    auto bodyMiddle = [&](const TCandle& c) {
      return view.PricePoint(c.X, (c.OpenY + c.CloseY) / 2);
    };
    QCOMPARE(PixelAt(image, bodyMiddle(chart.Candles[1])), QRgb(up));
    QCOMPARE(PixelAt(image, bodyMiddle(chart.Candles[2])), QRgb(down));
    QCOMPARE(PixelAt(image, view.PricePoint(chart.Candles[3].X, chart.Candles[3].CloseY)),
             QRgb(TKLineView::kNeutralColor));
    // The down day's wick reaches the top of the price area, the first day's its bottom.
    const QRectF prices = view.PriceRect();
    const double x = view.PricePoint(chart.Candles[2].X, 0).x();
    const double x0 = view.PricePoint(chart.Candles[0].X, 0).x();
    QCOMPARE(PixelAt(image, QPointF(x, prices.top() + 2)), QRgb(down));
    QCOMPARE(PixelAt(image, QPointF(x0, prices.bottom() - 2)), QRgb(up));
    QCOMPARE(PixelAt(image, QPointF(x, prices.bottom() - 2)), QRgb(0xFFFFFF));
    // Its volume, the largest, fills the volume area; the first day's is a tenth of it.
    const QRectF volumes = view.VolumeRect();
    QCOMPARE(PixelAt(image, QPointF(x, volumes.top() + 2)), QRgb(down));
    QCOMPARE(PixelAt(image, QPointF(x0, volumes.bottom() - 1)), QRgb(up));
    QCOMPARE(PixelAt(image, QPointF(x0, volumes.top() + volumes.height() * 0.5)), QRgb(0xFFFFFF));
  }

  // The three averages run through their points, each in its colour.
  void drawsTheMovingAverages() {
    TKLineView view;
    view.resize(360, 200);
    const TKLineChart chart = BuildKLineChart(Days(25), std::nullopt, false);
    view.SetChart(chart, UpDown_RedUp);
    const QImage image = view.grab().toImage();
    for (size_t a = 0; a < chart.Averages.size(); ++a) {
      const auto& pts = chart.Averages[a].Points;
      QVERIFY(pts.size() >= 2);
      // Halfway between two points: between two candles, where nothing else is drawn.
      const size_t i = pts.size() / 2;
      const QPointF at =
          (view.PricePoint(pts[i - 1].X, pts[i - 1].Y) + view.PricePoint(pts[i].X, pts[i].Y)) / 2;
      QVERIFY2(NearColour(image, at, TKLineView::kAverageColors[a]),
               qPrintable(QStringLiteral("MA%1").arg(chart.Averages[a].Days)));
    }
  }

  // The holding's cost: a dashed line at its level, gone under the money mask.
  void drawsTheCostDashedUnlessHidden() {
    TKLineView view;
    view.resize(360, 200);
    const TKLineChart chart = BuildKLineChart(Days(4), 30.0, false);  // above every high
    view.SetChart(chart, UpDown_RedUp);
    QImage image = view.grab().toImage();
    const QRectF prices = view.PriceRect();
    const double y = view.PricePoint(0, chart.CostY).y();
    QCOMPARE(y, prices.top());
    QVERIFY(
        Dashed(image, y, int(prices.left()) + 2, int(prices.right()) - 2, TKLineView::kCostColor));
    view.SetChart(BuildKLineChart(Days(4), 30.0, true), UpDown_RedUp);
    image = view.grab().toImage();
    for (int x = int(prices.left()); x < int(prices.right()); ++x)
      QVERIFY(PixelAt(image, QPointF(x, y)) != TKLineView::kCostColor);
    view.SetLoading();
    QCOMPARE(view.Message(), QString::fromUtf8("加载中…"));
    view.SetChart(BuildKLineChart(TKLine{}, 30.0, false), UpDown_RedUp);
    QCOMPARE(view.Message(), QString::fromUtf8("暂无日K数据"));
  }

  void saysSoWithoutData() {
    TMinuteChartView view;
    view.SetLoading();
    QCOMPARE(view.Message(), QString::fromUtf8("加载中…"));
    view.SetChart(BuildMinuteChart(TMinuteLine{}, TMarket::US), UpDown_RedUp);
    QCOMPARE(view.Message(), QString::fromUtf8("暂无分时数据"));
    view.SetChart(BuildMinuteChart(Day(), TMarket::AShare), UpDown_RedUp);
    QCOMPARE(view.Message(), QString());
  }

  // What keeps the focus with the quote window (the offscreen platform activates every window
  // it shows, whatever it asks for: the end-to-end test checks the focus under X).
  void windowAsksNeverToTakeTheFocus() {
    TFrm_MinuteChart chart;
    QVERIFY(chart.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    QVERIFY(chart.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(chart.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(chart.testAttribute(Qt::WA_ShowWithoutActivating));
    chart.SetTitle(QStringLiteral("贵州茅台 600519"));
    chart.ShowBeside(QRect(10, 10, 200, 60), 30);
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    QCOMPARE(chart.windowTitle(), QStringLiteral("贵州茅台 600519"));
    QCOMPARE(chart.pos(), QPoint(214, 30));
  }

  void placedBesideTheWindow_data() {
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<int>("rowTop");
    QTest::addColumn<QPoint>("at");
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("right of it") << QRect(10, 10, 200, 60) << 30 << QPoint(214, 30);
    QTest::newRow("left of it at the right edge")
        << QRect(1000, 10, 200, 60) << 30 << QPoint(1000 - 4 - 400, 30);
    QTest::newRow("kept on the screen at the bottom")
        << QRect(10, 700, 200, 90) << 780 << QPoint(214, 800 - 250);
  }
  void placedBesideTheWindow() {
    QFETCH(QRect, anchor);
    QFETCH(int, rowTop);
    QFETCH(QPoint, at);
    QCOMPARE(
        TFrm_MinuteChart::PlaceBeside(anchor, rowTop, QRect(0, 0, 1280, 800),
                                      QSize(TFrm_MinuteChart::kWidth, TFrm_MinuteChart::kHeight)),
        at);
  }

  // The real window: resting on a row opens that row's chart after the delay, another row
  // another chart, leaving the window closes it; each code is fetched once within the minute.
  void hoveringRowsOpensTheirCharts() {
    StartCase();
    NewContext();
    TFrmMain frm(GetGlobal(), nullptr, nullptr);
    GetGlobal().ShowMode()->ShowHead = 0;
    std::vector<std::string> asked;
    auto* hover = new TChartHover(frm, GetGlobal(), [&asked](const std::string& code) {
      asked.push_back(code);  // read on the test's thread once the line has arrived
      return Day();
    });
    std::vector<std::string> trace;
    hover->SetTrace([&](const std::string& line) { trace.push_back(line); });
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QTRY_VERIFY(!frm.Refreshing());
    QTRY_COMPARE(frm.ColumnLabel(Col_Code)->Lines().size(), qsizetype(2));

    const TQuoteLabel* codes = frm.ColumnLabel(Col_Code);
    const int lineHeight = codes->height() / 2;
    auto moveTo = [&](int line) {
      QMouseEvent move(QEvent::MouseMove, QPointF(5, line * lineHeight + lineHeight / 2), QPointF(),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(frm.ColumnLabel(Col_Name), &move);
    };
    // The window's tooltip shows on a row until the chart opens, and not while it is open.
    auto askTip = [&] {
      const QPoint at(5, lineHeight / 2);
      QHelpEvent help(QEvent::ToolTip, at, frm.ColumnLabel(Col_Name)->mapToGlobal(at));
      QApplication::sendEvent(frm.ColumnLabel(Col_Name), &help);
    };
    frm.setToolTip(QStringLiteral("更新于 10:00:37"));
    moveTo(0);
    askTip();
    QTRY_VERIFY(QToolTip::isVisible());
    QTest::qWait(TChartHover::HoverDelayMs / 2);
    QVERIFY2(hover->ChartWindow() == nullptr, "not before the delay");
    QTRY_VERIFY(hover->ChartWindow() != nullptr);
    QTRY_VERIFY2(!QToolTip::isVisible(), "the chart replaces the tooltip");
    askTip();
    QTest::qWait(50);
    QVERIFY2(!QToolTip::isVisible(), "no tooltip while the chart is open");
    QCOMPARE(hover->ChartWindow()->windowTitle(), QString::fromUtf8("上证指数 000001"));
    QTRY_COMPARE(hover->ChartWindow()->View()->Message(), QString());

    moveTo(1);
    QVERIFY2(hover->ChartWindow() == nullptr, "another row closes the chart at once");
    QTRY_VERIFY(hover->ChartWindow() != nullptr);
    QCOMPARE(hover->ChartWindow()->windowTitle(), QString::fromUtf8("深证成指 399001"));
    QTRY_COMPARE(hover->ChartWindow()->View()->Message(), QString());

    moveTo(0);
    QTRY_VERIFY(hover->ChartWindow() != nullptr);
    QCOMPARE(hover->ChartWindow()->View()->Message(), QString());  // the kept line, at once
    QCOMPARE(asked, (std::vector<std::string>{"sh000001", "sz399001"}));

    // The pointer leaves the window, away from the chart too (the chart stays while the
    // pointer is on it).
    const QRect both = frm.frameGeometry().united(hover->ChartWindow()->frameGeometry());
    QCursor::setPos(both.bottomRight() + QPoint(40, 40));
    if (hover->ChartWindow()->frameGeometry().adjusted(-12, -12, 12, 12).contains(QCursor::pos()))
      QSKIP(
          "the platform keeps the pointer on the chart (Wine's offscreen screen does not move it)");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&frm, &leave);
    QVERIFY(hover->ChartWindow() == nullptr);
    QCOMPARE(trace.back(), std::string("CHART -"));
    QTest::qWait(TChartHover::HoverDelayMs * 2);
    QVERIFY2(hover->ChartWindow() == nullptr, "nothing opens after leaving");
    QCOMPARE(hover->Runner().Fetches(), size_t(2));
  }

  // 日K: the switch shows the K-line page and asks for the row's K-line once; the page stays
  // for the next chart, and the same row again within the day asks nothing more.
  void switchingToTheKLineFetchesOncePerDay() {
    StartCase();
    NewContext();
    TFrmMain frm(GetGlobal(), nullptr, nullptr);
    GetGlobal().ShowMode()->ShowHead = 0;
    std::vector<std::string> klines;
    auto* hover = new TChartHover(
        frm, GetGlobal(), [](const std::string&) { return Day(); },
        [&klines](const std::string& code) {
          klines.push_back(code);  // read on the test's thread once the line has arrived
          return Days(30);
        });
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QTRY_VERIFY(!frm.Refreshing());
    QTRY_COMPARE(frm.ColumnLabel(Col_Code)->Lines().size(), qsizetype(2));
    const int lineHeight = frm.ColumnLabel(Col_Code)->height() / 2;
    auto moveTo = [&](int line) {
      QMouseEvent move(QEvent::MouseMove, QPointF(5, line * lineHeight + lineHeight / 2), QPointF(),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(frm.ColumnLabel(Col_Name), &move);
    };
    moveTo(0);
    QTRY_VERIFY(hover->ChartWindow() != nullptr);
    QCOMPARE(hover->ChartWindow()->Page(), TFrm_MinuteChart::Page_Minute);
    QVERIFY(klines.empty());
    // The key K on the quote window.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    QApplication::sendEvent(&frm, &key);
    QCOMPARE(hover->ChartWindow()->Page(), TFrm_MinuteChart::Page_KLine);
    QVERIFY(hover->ChartWindow()->CaptionText().endsWith(QStringLiteral("日K")));
    QTRY_COMPARE(hover->ChartWindow()->KLine()->Message(), QString());
    QCOMPARE(klines, std::vector<std::string>{"sh000001"});

    moveTo(1);
    QTRY_VERIFY(hover->ChartWindow() != nullptr);
    QCOMPARE(hover->ChartWindow()->Page(), TFrm_MinuteChart::Page_KLine);
    QTRY_COMPARE(hover->ChartWindow()->KLine()->Message(), QString());
    moveTo(0);
    QTRY_VERIFY(hover->ChartWindow() != nullptr);
    QCOMPARE(hover->ChartWindow()->KLine()->Message(), QString());  // the kept K-line, at once
    QCOMPARE(klines, (std::vector<std::string>{"sh000001", "sz399001"}));
    QCOMPARE(hover->KLineRunner().Fetches(), size_t(2));
    // 隐藏金额 switched on while the K-line shows: it is drawn again without the cost.
    const std::optional<int64_t> cost = 20 * int64_t{10000};
    GetGlobal().Holdings().Assign("sh000001", THolding{100 * int64_t{10000}, cost});
    GetGlobal().ShowMode()->HideMoney = 1;
    hover->ExtendedTick();
    QTRY_COMPARE(hover->ChartWindow()->KLine()->Message(), QString());
    QVERIFY(!hover->ChartWindow()->KLine()->Chart().Cost.has_value());
    GetGlobal().ShowMode()->HideMoney = 0;
    hover->ExtendedTick();
    QTRY_VERIFY(hover->ChartWindow()->KLine()->Chart().Cost.has_value());
    QCOMPARE(*hover->ChartWindow()->KLine()->Chart().Cost, 20.0);
    QCOMPARE(hover->KLineRunner().Fetches(), size_t(2));
    // A click on the title bar goes back to the minute chart.
    QTest::mouseClick(hover->ChartWindow()->TitleBar(), Qt::LeftButton);
    QCOMPARE(hover->ChartWindow()->Page(), TFrm_MinuteChart::Page_Minute);
  }

  // New York's pre-market: the US row's price gets the quote as its tooltip, asked once a
  // minute; at the opening the tip goes and nothing more is asked.
  void usRowGetsItsPreMarketQuoteAsThePricesTooltip() {
    StartCase();
    // Wednesday 2026-10-28, 08:13 UTC: 04:13 in New York (EDT).
    FClock->Unix = int64_t{1793175180} * 1000;
    NewContext();
    TFrmMain frm(GetGlobal(), nullptr, nullptr);
    GetGlobal().ShowMode()->ShowHead = 0;
    auto us = std::make_unique<TStockInfo>();
    us->StockNum = "usAAPL";
    us->QuoteCode = "AAPL.OQ";  // as the last Tencent quote gave it
    us->bVisible = true;
    GetGlobal().ShowStockList().StockList.push_back(std::move(us));
    GetGlobal().CurStockAPI();
    FSource->Quotes["usAAPL"] = {"苹果", "347.10", "0.93"};
    std::vector<std::string> asked;
    auto* hover = new TChartHover(frm, GetGlobal(), [&asked](const std::string& code) {
      asked.push_back(code);  // read on the test's thread once the line has arrived
      TMinuteLine line = Day();
      line.Extended = TExtendedQuote{TExtendedSession::PreMarket, 346.10, "-1.00", "-0.29",
                                     "2026-10-28 04:13:52"};
      return line;
    });
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QTRY_VERIFY(!frm.Refreshing());
    QTRY_COMPARE(frm.ColumnLabel(Col_Code)->Lines().size(), qsizetype(3));
    const std::vector<std::string> tips = {"", "", "盘前 346.10 -1.00 -0.29% (美东 04:13)"};
    hover->ExtendedTick();
    QTRY_VERIFY(!hover->Runner().Busy());
    hover->ExtendedTick();
    QCOMPARE(frm.ColumnLabel(Col_Price)->LineTips(), tips);
    QCOMPARE(asked, std::vector<std::string>{"usAAPL.OQ"});
    hover->ExtendedTick();
    QCOMPARE(hover->Runner().Fetches(), size_t(1));  // not again within the minute
    FClock->Ticks += TExtendedQuotes::MinFetchGapMs;
    FClock->Unix = *FClock->Unix + TExtendedQuotes::MinFetchGapMs;
    hover->ExtendedTick();
    QTRY_COMPARE(hover->Runner().Fetches(), size_t(2));
    QTRY_VERIFY(!hover->Runner().Busy());
    // 09:30 in New York: the regular session.
    FClock->Ticks += 2 * TExtendedQuotes::MinFetchGapMs;
    FClock->Unix = int64_t{1793194200} * 1000;
    hover->ExtendedTick();
    QVERIFY(frm.ColumnLabel(Col_Price)->LineTips().empty());
    QCOMPARE(hover->Runner().Fetches(), size_t(2));
  }
};

QTEST_MAIN(MinuteChartTest)
#include "MinuteChartTest.moc"
