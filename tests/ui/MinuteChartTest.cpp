// The chart on hover on the offscreen platform: the chart drawn to an image (the dashed
// previous close, the stretches above and below it in the window's up/down colours), its
// window that never takes the focus and where it goes, and the real quote window's rows
// opening and closing it with one fetch per code per minute.
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "app/ChartHover.h"
#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/MinuteChart.h"
#include "app/MinuteFetchRunner.h"
#include "app/QuoteLabel.h"
#include "app/QuoteView.h"
#include "app/ShowMode.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "quotes/CurStockAPI.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/ui/QuoteWindowFakes.h"
#include "tests/ui/ScriptedQuoteSource.h"
#include "ui/FrmMinuteChart.h"
#include "ui/MinuteChartView.h"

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

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&frm, &leave);
    QVERIFY(hover->ChartWindow() == nullptr);
    QCOMPARE(trace.back(), std::string("CHART -"));
    QTest::qWait(TChartHover::HoverDelayMs * 2);
    QVERIFY2(hover->ChartWindow() == nullptr, "nothing opens after leaving");
    QCOMPARE(hover->Runner().Fetches(), size_t(2));
  }
};

QTEST_MAIN(MinuteChartTest)
#include "MinuteChartTest.moc"
