// The quote window as a one-line ticker (精简模式): one row high, its pages turning on the
// process clock (a manual one) only while it is on screen, has more than one page and the
// pointer is off it; the pointer on it shows the window's tooltip; a click brings the full
// window back; it never takes the focus and is remembered; the low-key look leaves no up/down
// colour in it. Dragged near an edge of the work area, the full window and the ticker lie
// against it.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QToolTip>
#include <QWindow>
#include <QtTest>
#include <algorithm>

#include "db/HoldingTable.h"
#include "model/AppSettings.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "tests/window/FrmMainTestAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "ui/UiFonts.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"
#include "window/TickerView.h"

namespace {

// Pixels of a hue: red, green or any colour that is not a grey.
int ColouredPixels(QWidget& w) {
  const QImage image = w.grab().toImage();
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      const uint32_t rgb = c.rgb() & 0xFFFFFF;
      if (rgb == kUpDownRed || rgb == kUpDownGreen ||
          std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
        ++n;
    }
  return n;
}

// A left-button press at the handle's local point, moves to the global points, a release.
void Drag(QWidget* handle, const QPoint& local, const std::vector<QPoint>& to) {
  const QPoint start = handle->mapToGlobal(local);
  QMouseEvent press(QEvent::MouseButtonPress, local, start, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(handle, &press);
  QPoint last = start;
  for (const QPoint& at : to) {
    QMouseEvent move(QEvent::MouseMove, handle->mapFromGlobal(at), at, Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    last = at;
  }
  QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(last), last, Qt::LeftButton,
                      Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &release);
}

}  // namespace

class TickerWindowTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  TFrmMain& Shown(const std::function<void(TSQLiteDB&)>& store = nullptr) {
    TFrmMain& frm = NewWindow(store);
    FSource->Quotes["sh000001"] = {"上证指数", "3000.00", "1.20"};
    FSource->Quotes["sz399001"] = {"深证成指", "9000.00", "-0.80"};
    // The pointer away from the window: on it, the ticker would not turn.
    QCursor::setPos(1200, 780);
    frm.show();
    Settle();
    return frm;
  }
  static int RowHeight() { return QFontMetrics(SansSerifFont(15)).lineSpacing(); }

 private slots:
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  void oneRowThatTurnsOnTheClock() {
    TFrmMain& frm = Shown();
    const QSize full = frm.size();  // the header and two rows
    QVERIFY(!frm.TickerView()->isVisible());
    QVERIFY(!frm.TickerView()->RotationTimer()->isActive());  // the full window turns nothing
    frm.SetCompact(true);
    TTickerView* ticker = frm.TickerView();
    QVERIFY(ticker->isVisible());
    QCOMPARE(frm.height(), std::max(20, RowHeight()));
    QVERIFY(frm.height() * 2 < full.height());
    QVERIFY(!frm.ColumnLabel(Col_Name)->isVisible());
    QCOMPARE(ticker->PageText(), std::string("上证指数 3000.00 1.20%"));
    QCOMPARE(ticker->Pages().size(), size_t(2));

    // Every 3 s of the clock the next entry, then the first again.
    QTimer* timer = ticker->RotationTimer();
    QVERIFY(timer->isActive());
    QVERIFY(timer->remainingTime() <= 3000);
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i) {
      FClock->Ticks += 3000;
      ticker->Turn();
      shown.push_back(ticker->PageText());
    }
    QCOMPARE(shown, (std::vector<std::string>{"深证成指 9000.00 -0.80%", "上证指数 3000.00 1.20%",
                                              "深证成指 9000.00 -0.80%"}));
    FClock->Ticks += 1000;
    ticker->Turn();  // early: no turn
    QCOMPARE(ticker->Page(), size_t(1));

    // Hidden (the show/hide key, a full screen), nothing turns; shown again, it turns on.
    frm.SetQuotesHidden(true);
    QVERIFY(!timer->isActive());
    frm.SetQuotesHidden(false);
    QVERIFY(timer->isActive());

    // A click (no move) brings the full window back, its rows as before.
    Drag(ticker, QPoint(5, 5), {});
    QVERIFY(!frm.Compact());
    QVERIFY(!ticker->isVisible());
    QVERIFY(!timer->isActive());
    QCOMPARE(frm.size(), full);
    QVERIFY(frm.ColumnLabel(Col_Name)->isVisible());
  }

  // The pointer on the ticker stops the turning and shows the window's tooltip (the markets'
  // state, the totals); off it, the page stays a whole interval and then turns.
  void theHoverStopsTheTurningAndShowsTheWindowsTooltip() {
    TFrmMain& frm = Shown();
    frm.SetCompact(true);
    TTickerView* ticker = frm.TickerView();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(ticker, &enter);
    QVERIFY(!ticker->RotationTimer()->isActive());
    FClock->Ticks += 10000;
    ticker->Turn();
    QCOMPARE(ticker->Page(), size_t(0));
    QVERIFY(!frm.toolTip().isEmpty());
    QTest::mouseMove(ticker, QPoint(5, 5));
    QTest::mouseMove(ticker, QPoint(6, 6));
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    QCOMPARE(QToolTip::text(), frm.toolTip());
    QToolTip::hideText();

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(ticker, &leave);
    QVERIFY(ticker->RotationTimer()->isActive());
    FClock->Ticks += 2000;
    ticker->Turn();
    QCOMPARE(ticker->Page(), size_t(0));
    FClock->Ticks += 1000;
    ticker->Turn();
    QCOMPARE(ticker->Page(), size_t(1));
  }

  // A width that holds both entries: one page, no timer; the window is that wide. A ticker
  // too narrow for two turns again.
  void aWidthThatHoldsEveryEntryRunsNoTimer() {
    TFrmMain& frm = Shown([](TSQLiteDB& db) { db.UpdateSysValue(kTickerWidthKey, "900"); });
    frm.SetCompact(true);
    TTickerView* ticker = frm.TickerView();
    QCOMPARE(ticker->Pages().size(), size_t(1));
    QVERIFY(!ticker->RotationTimer()->isActive());
    QCOMPARE(frm.width(), 900);
    QCOMPARE(ticker->PageText(), std::string("上证指数 3000.00 1.20% · 深证成指 9000.00 -0.80%"));
    frm.Settings().SetInt(TSetting::TickerWidth, 120);
    QCOMPARE(ticker->Pages().size(), size_t(2));
    QVERIFY(ticker->RotationTimer()->isActive());
    QCOMPARE(frm.width(), 120);
  }

  // Stored: the next start opens as the ticker, which takes no focus; the full window may.
  void rememberedAndWithoutTheFocus() {
    TFrmMain& first = Shown();
    QVERIFY(!first.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    first.SetCompact(true);
    QVERIFY(first.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(first.testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(GetGlobal().SQLiteDB().GetSysConfigValueByKey(kTickerKey, "-"), std::string("1"));
    FFrm.reset();

    TFrmMain& again = Shown();
    QVERIFY(again.Compact());
    QVERIFY(again.TickerView()->isVisible());
    QCOMPARE(again.height(), std::max(20, RowHeight()));
    QVERIFY(again.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    again.ToggleCompact();
    QVERIFY(!again.windowHandle()->flags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(!again.testAttribute(Qt::WA_ShowWithoutActivating));
  }

  // The low-key look: the ticker as drawn has no red or green pixel, though the up/down
  // colours are chosen; switched off, they are back.
  void theLowKeyTickerIsGrey() {
    TFrmMain& frm = Shown([](TSQLiteDB& db) {
      TShowMode mode = TShowMode::Default();
      mode.UpDownColor = UpDown_RedUp;
      db.UpdateSysValue(kShowModeKey, mode.toJson());
      db.UpdateSysValue(kTickerKey, "1");
    });
    QVERIFY(frm.TickerView()->isVisible());
    QVERIFY(ColouredPixels(frm) > 0);
    frm.Settings().SetBool(TSetting::LowKey, true);
    QCOMPARE(ColouredPixels(frm), 0);
    const TTickerItem& item = frm.TickerView()->Items().front();
    const uint32_t background = frm.palette().color(frm.backgroundRole()).rgb() & 0xFFFFFF;
    const uint32_t text = frm.TickerView()->PartColor(item, item.Parts[1]).rgb() & 0xFFFFFF;
    QVERIFY(ContrastRatio(text, background) >= kMinDimContrast);
    frm.Settings().SetBool(TSetting::LowKey, false);
    QVERIFY(ColouredPixels(frm) > 0);
  }

  // The day's total of the holdings follows the entries, though the full window shows no gain
  // column; while money is hidden it is left out.
  void theDaysTotalUnlessMoneyIsHidden() {
    TFrmMain& frm = Shown([](TSQLiteDB& db) {
      SaveHoldingRow(db, {"sh000001", "100", "3000"});
      db.UpdateSysValue(kTickerKey, "1");
    });
    const std::vector<TTickerItem>& items = frm.TickerView()->Items();
    QCOMPARE(items.size(), size_t(3));
    QCOMPARE(items[2].Key, std::string("total CNY"));
    QCOMPARE(items[2].Parts[0].Text, std::string("今日 CNY"));
    QVERIFY(items[2].Parts[1].Text.rfind('+', 0) == 0);
    TFrmMainTestAccess::SetMoneyHidden(frm, true);
    QCOMPARE(frm.TickerView()->Items().size(), size_t(2));
    TFrmMainTestAccess::SetMoneyHidden(frm, false);
    QCOMPARE(frm.TickerView()->Items().size(), size_t(3));
  }

  // Dragged to within 12 pixels of an edge of the work area (1280 x 800 here), the window
  // lies against it; 13 pixels off it stays where it was dragged. The same for the ticker,
  // whose drag is no click.
  void aDraggedWindowSnapsToTheEdges() {
    TFrmMain& frm = Shown();
    frm.move(300, 300);
    QWidget* handle = frm.ColumnLabel(Col_Name);
    const QPoint grip(4, 4);
    auto dragTo = [&](QWidget* h, const QPoint& topLeft) {
      const QPoint offset = h->mapTo(&frm, grip);
      Drag(h, grip, {frm.pos() + offset + QPoint(10, 10), topLeft + offset});
    };
    dragTo(handle, QPoint(9, 500));
    QCOMPARE(frm.pos(), QPoint(0, 500));
    dragTo(handle, QPoint(13, 500));
    QCOMPARE(frm.pos(), QPoint(13, 500));
    dragTo(handle, QPoint(1280 - frm.width() - 12, 800 - frm.height() - 5));
    QCOMPARE(frm.pos(), QPoint(1280 - frm.width(), 800 - frm.height()));

    frm.SetCompact(true);
    // Against the bottom right corner the ticker stays there, narrower.
    QCOMPARE(frm.pos(), QPoint(1280 - frm.width(), 800 - frm.height()));
    dragTo(frm.TickerView(), QPoint(600, 4));
    QVERIFY(frm.Compact());
    QCOMPARE(frm.pos(), QPoint(600, 0));
    QCOMPARE(frm.SnappedPosition(QPoint(-7, 200)), QPoint(0, 200));
  }
};

QTEST_MAIN(TickerWindowTest)
#include "TickerWindowTest.moc"
