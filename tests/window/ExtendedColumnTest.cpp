// The quote window's column "盘前/盘后" on the offscreen platform, on a manual clock: off by
// default; switched on, a US row shows its extended-hours quote only while New York is in its
// pre-market or after-hours session (an A-share row never), coloured by its own change unless
// the low-key look greys it, and left as it is by the money mask.
#include <QtTest>
#include <atomic>
#include <memory>
#include <string>

#include "model/AppSettings.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "quotes/MinuteLine.h"
#include "quotes/StockInfo.h"
#include "tests/support/TestClock.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "window/ChartHover.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

namespace {

// Wednesday 2026-10-28 in New York (EDT, UTC-4), as UTC milliseconds.
constexpr int64_t kPreMarket = int64_t{1793175180} * 1000;   // 04:13
constexpr int64_t kOpening = int64_t{1793194200} * 1000;     // 09:30
constexpr int64_t kAfterHours = int64_t{1793217900} * 1000;  // 16:05
constexpr int64_t kEvening = int64_t{1793232000} * 1000;     // 20:00

}  // namespace

class ExtendedColumnTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  // The column's cells as the window shows them, one per line.
  QStringList Cells(TFrmMain& frm) {
    QStringList cells = frm.ColumnLabel(Col_Extended)->Lines();
    for (QString& cell : cells) cell = cell.trimmed();
    return cells;
  }

  // Moves the clock to unixMs, a minute or more after the last fetch, and lets the hover ask
  // for the row that is due.
  void TickAt(TChartHover& hover, int64_t unixMs) {
    FClock->Unix = unixMs;
    FClock->Ticks += 2 * TExtendedQuotes::MinFetchGapMs;
    hover.ExtendedTick();
    QTRY_VERIFY(!hover.Runner().Busy());
    hover.ExtendedTick();
  }

 private slots:
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  void theColumnShowsTheQuoteOnlyInTheSessions() {
    FClock->Unix = kPreMarket;
    TFrmMain& frm = NewWindow();
    GetGlobal().ShowMode()->ShowHead = 0;
    auto us = std::make_unique<TStockInfo>();
    us->StockNum = "usAAPL";
    us->QuoteCode = "AAPL.OQ";  // as the last Tencent quote gave it
    us->bVisible = true;
    GetGlobal().ShowStockList().StockList.push_back(std::move(us));
    FSource->Quotes["usAAPL"] = {"苹果", "347.10", "0.93"};
    // The service's latest extended-hours quote is of the session the test says.
    std::atomic<bool> afterHours{false};
    auto* hover = new TChartHover(frm, GetGlobal(), [&afterHours](const std::string&) {
      TMinuteLine line;
      line.Ok = true;
      line.Points = {{930, 347.1}};
      line.Extended = afterHours ? TExtendedQuote{TExtendedSession::AfterHours, 348.5, "1.40",
                                                  "0.40", "2026-10-28 16:05:00"}
                                 : TExtendedQuote{TExtendedSession::PreMarket, 346.10, "-1.00",
                                                  "-0.29", "2026-10-28 04:13:52"};
      return line;
    });
    frm.show();
    Settle();
    QTRY_COMPARE(frm.ColumnLabel(Col_Code)->Lines().size(), qsizetype(3));
    QVERIFY2(frm.ColumnLabel(Col_Extended)->isHidden(), "off by default");

    frm.Settings().SetBool(TSetting::ShowExtended, true);
    Settle();
    QVERIFY(!frm.ColumnLabel(Col_Extended)->isHidden());
    QCOMPARE(Cells(frm), QStringList({"", "", ""}));  // nothing fetched yet
    TickAt(*hover, kPreMarket);
    QCOMPARE(Cells(frm), QStringList({"", "", "盘前 346.10 -0.29%"}));
    QVERIFY(frm.ColumnLabel(Col_Extended)->LineColors().empty());  // no up/down colours chosen

    // Green for a fall with red for a rise; grey in the low-key look; the mask leaves it.
    frm.Settings().SetInt(TSetting::UpDownColor, UpDown_RedUp);
    Settle();
    QCOMPARE(frm.ColumnLabel(Col_Extended)->LineColors(),
             (std::vector<uint32_t>{0, 0, kUpDownGreen}));
    frm.Settings().SetBool(TSetting::LowKey, true);
    QVERIFY(frm.ColumnLabel(Col_Extended)->LineColors().empty());
    frm.Settings().SetBool(TSetting::HideMoney, true);
    QCOMPARE(Cells(frm), QStringList({"", "", "盘前 346.10 -0.29%"}));
    frm.Settings().SetBool(TSetting::LowKey, false);
    frm.Settings().SetBool(TSetting::HideMoney, false);

    TickAt(*hover, kOpening);
    QCOMPARE(Cells(frm), QStringList({"", "", ""}));  // the regular session: the price column
    afterHours = true;
    TickAt(*hover, kAfterHours);
    QCOMPARE(Cells(frm), QStringList({"", "", "盘后 348.50 0.40%"}));
    QCOMPARE(frm.ColumnLabel(Col_Extended)->LineColors(),
             (std::vector<uint32_t>{0, 0, kUpDownRed}));
    TickAt(*hover, kEvening);
    QCOMPARE(Cells(frm), QStringList({"", "", ""}));
  }
};

QTEST_MAIN(ExtendedColumnTest)
#include "ExtendedColumnTest.moc"
