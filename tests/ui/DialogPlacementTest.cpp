// Where the dialogs go: inside the screen's work area (sized down to it) and clear of the
// window that stays above the others, or above it when there is no room beside it. Run on
// offscreen screens of 1024x768 and of 1920x1080 at scale 2 (the ctest entries name them).
#include <QApplication>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

#include "model/DayGainAlerts.h"
#include "model/Holdings.h"
#include "model/PriceAlerts.h"
#include "quotes/StockInfo.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/DialogPlacement.h"
#include "ui/FrmAlias.h"
#include "ui/FrmDayGainAlert.h"
#include "ui/FrmHolding.h"
#include "ui/FrmPriceAlert.h"
#include "ui/FrmSortStock.h"
#include "ui/FrmTodayAlerts.h"
#include "ui/UserMsg.h"

class TDialogPlacementTest : public QObject, TSettingsFixture {
  Q_OBJECT

 private:
  static QRect Area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

  // A stand-in for the quote window: frameless, above the others, at its default place.
  std::unique_ptr<QWidget> AboveAllWindow(const QRect& geometry) {
    auto w = std::make_unique<QWidget>(
        nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    w->setGeometry(geometry);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) qWarning("on-top window not exposed");
    return w;
  }

  // The dialog lies inside the work area, and clear of the window above the others or above
  // it itself.
  static void CheckPlaced(QWidget& dialog, const QWidget& aboveAll, const char* what) {
    const QRect g = dialog.frameGeometry();
    if (!Area().contains(g))
      QFAIL(qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves the work area %6x%7")
                           .arg(QLatin1String(what))
                           .arg(g.x())
                           .arg(g.y())
                           .arg(g.width())
                           .arg(g.height())
                           .arg(Area().width())
                           .arg(Area().height())));
    const bool above = dialog.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    if (g.intersects(aboveAll.frameGeometry()) && !above)
      QFAIL(qPrintable(
          QStringLiteral("%1 lies under the window above the others").arg(QLatin1String(what))));
  }

  // Shows a dialog modally, checks its place, and closes it.
  void CheckModal(QDialog& dialog, const QWidget& aboveAll, const char* what) {
    bool checked = false;
    QTimer::singleShot(0, &dialog, [&] {
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      CheckPlaced(dialog, aboveAll, what);
      checked = true;
      dialog.reject();
    });
    dialog.exec();
    QVERIFY2(checked, what);
  }

 private slots:
  void initTestCase() { StartAll(); }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() { EndAll(); }

  void placeRules_data() {
    QTest::addColumn<QRect>("wanted");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QList<QRect>>("avoid");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<bool>("clear");
    const QRect area(0, 0, 1024, 768);
    QTest::newRow("nothing in the way: stays")
        << QRect(100, 100, 400, 300) << area << QList<QRect>{} << QRect(100, 100, 400, 300) << true;
    QTest::newRow("off the right edge: moved in")
        << QRect(900, 100, 400, 300) << area << QList<QRect>{} << QRect(624, 100, 400, 300) << true;
    QTest::newRow("larger than the area: sized down")
        << QRect(-20, -20, 1200, 900) << area << QList<QRect>{} << area << true;
    QTest::newRow("window at its default place: the dialog goes below it")
        << QRect(12, 40, 999, 587) << area << QList<QRect>{QRect(10, 10, 300, 60)}
        << QRect(12, 78, 999, 587) << true;
    QTest::newRow("beside a tall window: to its right")
        << QRect(200, 200, 400, 300) << area << QList<QRect>{QRect(0, 0, 300, 768)}
        << QRect(308, 200, 400, 300) << true;
    QTest::newRow("a panel's offset is kept") << QRect(0, 0, 400, 300) << QRect(0, 27, 1024, 741)
                                              << QList<QRect>{} << QRect(0, 27, 400, 300) << true;
    QTest::newRow("no room beside it: stays, not clear")
        << QRect(0, 0, 1024, 768) << area << QList<QRect>{QRect(10, 10, 300, 60)} << area << false;
  }
  void placeRules() {
    QFETCH(QRect, wanted);
    QFETCH(QRect, area);
    QFETCH(QList<QRect>, avoid);
    QFETCH(QRect, expected);
    QFETCH(bool, clear);
    const TDialogPlace place =
        PlaceDialog(wanted, area, std::vector<QRect>(avoid.begin(), avoid.end()));
    QCOMPARE(place.Geometry, expected);
    QCOMPARE(place.Clear, clear);
  }

  // The settings dialog on every page, and every dialog it or the window opens.
  void everyDialogFitsAndKeepsClearOfTheQuoteWindow() {
    StoreList({"sh600519", "hk00700"});
    const auto aboveAll = AboveAllWindow(QRect(10, 10, 320, 70));
    TFrm_SysConfig& dlg = Open();
    for (int page = 0; page < PageControl(dlg)->count(); ++page) {
      PageTabs(dlg)->setCurrentRow(page);
      QApplication::processEvents();
      CheckPlaced(dlg, *aboveAll, "the settings dialog");
      // The page is not squeezed below what it needs: it scrolls instead.
      auto* scroll = qobject_cast<QScrollArea*>(PageControl(dlg)->currentWidget());
      QWidget* shown = scroll != nullptr ? scroll->widget() : PageControl(dlg)->currentWidget();
      QVERIFY2(shown->width() >= shown->minimumSizeHint().width() &&
                   shown->height() >= shown->minimumSizeHint().height(),
               qPrintable(QStringLiteral("page %1 squeezed").arg(page)));
    }

    TFrm_UserMsg box;
    box.initializa(QString(), QStringLiteral("一个较长的提示。").repeated(30), MES_SELECT);
    CheckModal(box, *aboveAll, "the message box");
    TFrm_SortStock sort(&dlg);
    sort.SetLines({QStringLiteral("sh600519 贵州茅台"), QStringLiteral("hk00700 腾讯控股")});
    CheckModal(sort, *aboveAll, "the reorder dialog");
    TFrm_Alias alias(QStringLiteral("贵州茅台"), QString(), &dlg);
    CheckModal(alias, *aboveAll, "the alias dialog");
    TFrm_PriceAlert alert(
        "sh600519", "贵州茅台", "1342.25", nullptr, [](const TPriceAlert&) {}, &dlg);
    CheckModal(alert, *aboveAll, "the price alert dialog");
    TStockInfo quote;
    quote.StockNum = "sh600519";
    quote.StockName = "贵州茅台";
    TFrm_Holding holding(
        quote, nullptr, false, [](const std::optional<THolding>&) {}, &dlg);
    CheckModal(holding, *aboveAll, "the holding dialog");
    TFrm_DayGainAlert dayGain(
        {}, [](const TDayGainRules&) {}, &dlg);
    CheckModal(dayGain, *aboveAll, "the day-gain alert dialog");
    TFrm_TodayAlerts::ShowTodayAlerts(G());
    QWidget* today = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TFrm_TodayAlerts*>(w) != nullptr && w->isVisible()) today = w;
    QVERIFY(today != nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(today));
    CheckPlaced(*today, *aboveAll, "the list of today's alerts");
    today->close();
  }

  // With the window over most of the screen there is no room beside it: the dialog stays
  // above it while it is open, and a later box with room is not kept above.
  void withoutRoomTheDialogStaysAbove() {
    TFrm_UserMsg box;
    {
      const auto aboveAll = AboveAllWindow(Area().adjusted(40, 40, -40, -40));
      box.initializa(QString(), QStringLiteral("提示"), MES_HINT);
      CheckModal(box, *aboveAll, "the message box");
      QVERIFY(box.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
    }
    const auto small = AboveAllWindow(QRect(10, 10, 200, 40));
    CheckModal(box, *small, "the message box");
    QVERIFY(!box.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
  }
};

QTEST_MAIN(TDialogPlacementTest)
#include "DialogPlacementTest.moc"
