// The quote window's first frame: every show hands the window system the frame the window
// maps with (laid out and placed, drawn as the window draws itself) before the window is
// visible, and lets it go once the window's own paint is done; a window hidden by the hide
// hours at start maps, with its frame, only when they end.
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "db/SQLiteDB.h"
#include "model/AppSettings.h"
#include "model/QuoteView.h"
#include "rt/MarketTime.h"
#include "tests/support/TestClock.h"
#include "tests/window/FrmMainTestAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

class FirstFrameTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

 private slots:
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  void everyShowHandsOverTheFrameItMapsWith() {
    TFrmMain& frm = NewWindow();
    frm.show();
    // Before any event is processed: the frame is what the window draws now, at its size.
    QCOMPARE(FWindows.FirstFrames.size(), size_t{1});
    QVERIFY2(!FWindows.FirstFrames[0].second, "handed over after the window was visible");
    const QImage& frame = FWindows.FirstFrames[0].first;
    QCOMPARE(frame.size(), frm.size() * frm.devicePixelRatio());
    QCOMPARE(frame, frm.grab().toImage());
    QVERIFY(!frm.ColumnLabel(Col_Code)->Text().empty());  // laid out with the rows it waits for
    QTRY_COMPARE(FWindows.FirstFramesPainted, 1);
    Settle();

    // Shown again after a hide: mapped anew, with a frame of the rows now shown.
    frm.SetQuotesHidden(true);
    frm.SetQuotesHidden(false);
    QCOMPARE(FWindows.FirstFrames.size(), size_t{2});
    QVERIFY(!FWindows.FirstFrames[1].second);
    QCOMPARE(FWindows.FirstFrames[1].first.size(), frm.size() * frm.devicePixelRatio());
    QTRY_COMPARE(FWindows.FirstFramesPainted, 2);
  }

  // 12:00-13:00 on the A-shares' clock, started at 12:30: nothing maps until 13:00.
  void aWindowHiddenAtStartMapsWithItsFrameWhenTheHoursEnd() {
    FClock->Unix = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 12, 30, 0, 0, 1});
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kHideByScheduleKey, "1");
      db.UpdateSysValue(kHideFromKey, "720");
      db.UpdateSysValue(kHideToKey, "780");
    });
    frm.show();
    QVERIFY(frm.QuotesHidden());
    QVERIFY(!frm.isVisible());
    QVERIFY(FWindows.FirstFrames.empty());
    FClock->Unix = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 13, 0, 0, 0, 1});
    TFrmMainTestAccess::CheckAutoHide(frm);
    QVERIFY(frm.isVisible());
    QCOMPARE(FWindows.FirstFrames.size(), size_t{1});
    QVERIFY(!FWindows.FirstFrames[0].second);
    QTRY_COMPARE(FWindows.FirstFramesPainted, 1);
  }
};

QTEST_MAIN(FirstFrameTest)
#include "FirstFrameTest.moc"
