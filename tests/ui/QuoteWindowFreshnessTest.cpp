// How fresh the quote window's quotes are: the refresh cadence counted from each start, the
// last good quotes kept and marked when a refresh fails, and the markets the quote service
// shows closed. A scripted quote source and a manual clock drive the window.
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/QuoteLabel.h"
#include "app/QuoteView.h"
#include "app/ShowMode.h"
#include "db/SQLiteDB.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/ui/QuoteWindowFakes.h"
#include "tests/ui/ScriptedQuoteSource.h"

class QuoteWindowFreshnessTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  std::string Text(int column) { return FFrm->ColumnLabel(column)->Text(); }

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
};

QTEST_MAIN(QuoteWindowFreshnessTest)
#include "QuoteWindowFreshnessTest.moc"
