// How fresh the quote window's quotes are: the refresh cadence counted from each start, the
// last good quotes kept and marked when a refresh fails, and the markets the quote service
// shows closed. A scripted quote source and a manual clock drive the window.
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "db/SQLiteDB.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

class QuoteWindowFreshnessTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  std::string Text(int column) { return FFrm->ColumnLabel(column)->Text(); }
  // The tooltip's line of the markets' state (a line about a year the calendars do not list
  // may follow: the cases' 2024 lies before them).
  static QString StateLine(const TFrmMain& frm) { return frm.toolTip().section('\n', 0, 0); }

  // The window with a refresh time of seconds.
  TFrmMain& WindowRefreshingEvery(int seconds) {
    return NewWindow([seconds](TSQLiteDB& db) {
      TShowMode mode = TShowMode::Default();
      mode.RefreshTime = static_cast<uint8_t>(seconds);
      db.UpdateSysValue(kShowModeKey, mode.toJson());
    });
  }

 private slots:
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  // A fetch that takes 700 ms does not push the next one back: with 3 s the next refresh
  // starts at the tick 3 s after this one started, even one that comes a few ms early (the
  // completion used to count, and 3 s became 4).
  void cadenceCountsFromTheStart() {
    TFrmMain& frm = WindowRefreshingEvery(3);
    frm.show();
    Settle();
    QCOMPARE(FSource->Fetches, 1);
    std::atomic<bool> entered{false}, release{false};
    FSource->DuringFetch = [&] {
      entered = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    for (int round = 0; round < 3; ++round) {
      entered = false;
      release = false;
      FClock->Ticks += round == 0 ? 3'000 : 2'300 - 3;  // 3 s after the start, 3 ms early
      frm.Timer1Timer();
      QTRY_VERIFY(entered.load());
      FClock->Ticks += 700;  // the fetch takes 700 ms
      release = true;
      Settle();
      QCOMPARE(FSource->Fetches, 2 + round);
    }
    FClock->Ticks += 1'000;  // 1.7 s after the last start: not due
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, 4);
    FSource->DuringFetch = nullptr;
  }

  // The service fails after quotes were shown: every row stays with its price, dimmed, and
  // the tooltip says what failed and since when (the rows used to vanish, and the tooltip to
  // go on saying 更新于); the next good refresh clears the marks.
  void failedRefreshKeepsTheRowsMarked() {
    TFrmMain& frm = WindowRefreshingEvery(10);
    frm.show();
    Settle();
    const std::string prices = " 当前价 <br> 3050.12 <br> 9532.77 ";
    QCOMPARE(Text(Col_Price), prices);
    QVERIFY(!frm.ColumnLabel(Col_Price)->Dimmed());
    const auto quotes = FSource->Quotes;

    FSource->Quotes.clear();  // both sources answer nothing usable
    FClock->Ticks += 10'000;
    FClock->Now.Min = 1;
    frm.Timer1Timer();
    Settle();
    QCOMPARE(Text(Col_Code), std::string(" 代码 <br> 000001 <br> 399001 "));
    QCOMPARE(Text(Col_Price), prices);
    for (int c : {Col_Code, Col_Name, Col_Price, Col_ZF})
      QCOMPARE(frm.ColumnLabel(c)->DimmedLines(), (std::vector<bool>{false, true, true}));
    QCOMPARE(StateLine(frm), QStringLiteral("A股 交易中 · 服务端异常 · 行情停留在 03-18 10:00:00"));

    FSource->Quotes = quotes;
    FSource->Quotes["sh000001"].Price = "3051.00";
    FClock->Ticks += 10'000;
    FClock->Now.Min = 2;
    frm.Timer1Timer();
    Settle();
    QCOMPARE(Text(Col_Price), std::string(" 当前价 <br> 3051.00 <br> 9532.77 "));
    QVERIFY(!frm.ColumnLabel(Col_Price)->Dimmed());
    QCOMPARE(StateLine(frm), QStringLiteral("A股 交易中 · 更新于 03-18 10:02:00"));
  }

  // Offline at the first start: the rows show each entry's code and stored name with "--", and
  // the tooltip the reason (the window used to be a bare header saying only 尚未更新).
  void firstStartOfflineShowsTheEntriesWaiting() {
    TFrmMain& frm = WindowRefreshingEvery(10);
    FSource->Quotes.clear();
    frm.show();
    Settle();
    QCOMPARE(Text(Col_Code), std::string(" 代码 <br> 000001 <br> 399001 "));
    QCOMPARE(frm.ColumnLabel(Col_Name)->Lines().size(), 3);
    QVERIFY(!frm.ColumnLabel(Col_Name)->Lines()[1].trimmed().isEmpty());
    QCOMPARE(Text(Col_Price), std::string(" 当前价 <br> -- <br> -- "));
    QCOMPARE(StateLine(frm), QStringLiteral("A股 交易中 · 服务端异常 · 尚未更新"));
  }

  // A day the calendar calls a trading day (Monday 18 March 2024, 10:00), on which the
  // index's latest quote is of the Friday before: after the probe the A-shares are closed for
  // the day by the quotes, their rows dimmed and nothing more is fetched; with that
  // day's date they trade on.
  void theQuotesDateRevealsAClosedDay_data() {
    QTest::addColumn<int>("quoteYmd");
    QTest::addColumn<bool>("closed");
    QTest::addRow("the Friday before") << 20240315 << true;
    QTest::addRow("that day") << 20240318 << false;
  }

  void theQuotesDateRevealsAClosedDay() {
    QFETCH(int, quoteYmd);
    QFETCH(bool, closed);
    TFrmMain& frm = WindowRefreshingEvery(10);
    FSource->QuoteYmd = quoteYmd;
    frm.show();
    Settle();
    QCOMPARE(FSource->Fetches, 1);
    auto tick = [&] {
      FClock->Ticks += 10'000;
      FClock->Now.Sec += 10;
      frm.Timer1Timer();
      Settle();
    };
    tick();  // probes, and refreshes while the answer is out
    QTRY_COMPARE(FSource->DateProbes.load(), 1);
    const QString state =
        closed ? QStringLiteral("A股 休市（据行情时间）") : QStringLiteral("A股 交易中");
    QTRY_VERIFY(frm.toolTip().startsWith(state + QStringLiteral(" · 更新于 03-18 10:00:")));
    const int fetches = FSource->Fetches;
    for (int i = 0; i < 3; ++i) tick();
    QCOMPARE(FSource->Fetches, closed ? fetches : fetches + 3);
    QCOMPARE(FSource->DateProbes.load(), 1);  // the next probe waits its 15 minutes
    QCOMPARE(frm.ColumnLabel(Col_Price)->Dimmed(), closed);
  }
};

QTEST_MAIN(QuoteWindowFreshnessTest)
#include "QuoteWindowFreshnessTest.moc"
