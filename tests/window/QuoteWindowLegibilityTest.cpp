// What the quote window shows without the focus and after the close: its tooltip appears
// over the rows while another window is active, and the rows of a closed market, dimmed,
// keep a contrast of at least 3:1 against the window's background in every colour mode, as
// do the rows that keep their last quote after a failed refresh.
#include <QApplication>
#include <QPalette>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "db/SQLiteDB.h"
#include "model/AppSettings.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

class QuoteWindowLegibilityTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

 private slots:
  void init() { StartCase(TLocalTime{2024, 3, 16, 10, 0, 0, 0, 6}); }  // a Saturday: closed

  void cleanup() {
    EndCase();
    QApplication::setPalette(QPalette());
  }

  // The tooltip (the markets' state) shows over a row while another window has the focus,
  // as it does for a window above the others that the user never clicked.
  void tooltipShowsWithoutTheFocus() {
    TFrmMain& frm = NewWindow([](TSQLiteDB&) {});
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    Settle();
    QVERIFY(!frm.toolTip().isEmpty());
    QWidget other;
    other.resize(100, 100);
    other.move(600, 400);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!frm.isActiveWindow());

    TQuoteLabel* name = frm.ColumnLabel(Col_Name);
    const QPoint row(4, name->height() * 3 / 4);  // the second entry's row
    QTest::mouseMove(name, row - QPoint(1, 1));
    QTest::mouseMove(name, row);
    QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
    QCOMPARE(QToolTip::text(), frm.toolTip());
    QToolTip::hideText();
  }

  // Every line of every column, live or dimmed, against the window's own background: the
  // header and flat rows in the text colour, the rising and falling rows in red or green by
  // the colour mode; under the default palette and a dark one. The window's opacity fades
  // text and background alike toward the desktop, so it does not enter the ratio.
  void rowsKeepThreeToOne_data() {
    QTest::addColumn<int>("upDownColor");
    QTest::addColumn<bool>("dark");
    // The rows' state: 0 closed (a Saturday), 1 live, 2 kept quotes of a failed refresh.
    QTest::addColumn<int>("state");
    for (int state : {0, 1, 2})
      for (bool dark : {false, true}) {
        const char* theme = dark ? "dark" : "light";
        const char* why = state == 0 ? "closed" : state == 1 ? "live" : "kept quotes";
        QTest::addRow("none, %s, %s", theme, why) << int(UpDown_None) << dark << state;
        QTest::addRow("red up, %s, %s", theme, why) << int(UpDown_RedUp) << dark << state;
        QTest::addRow("green up, %s, %s", theme, why) << int(UpDown_GreenUp) << dark << state;
      }
  }

  void rowsKeepThreeToOne() {
    QFETCH(int, upDownColor);
    QFETCH(bool, dark);
    QFETCH(int, state);
    const bool stale = state == 2;
    // Live and kept quotes: a trading Monday morning (whose second refresh fails).
    if (state != 0) FClock->Now = TLocalTime{2024, 3, 18, 10, 0, 0, 0, 1};
    if (dark) {
      QPalette p;
      p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
      p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
      p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
      QApplication::setPalette(p);
    }
    TFrmMain& frm = NewWindow([upDownColor](TSQLiteDB& db) {
      TShowMode mode = TShowMode::Default();
      mode.UpDownColor = upDownColor;
      mode.ShowChange = 1;
      db.UpdateSysValue(kShowModeKey, mode.toJson());
    });
    frm.show();
    Settle();
    if (stale) {
      FSource->Quotes.clear();
      frm.RefreshStock(false);
      Settle();
    }
    const uint32_t background = frm.palette().color(frm.backgroundRole()).rgb() & 0xFFFFFF;
    int colored = 0;
    for (int c = 0; c < Col_Count; ++c) {
      const TQuoteLabel* label = frm.ColumnLabel(c);
      if (!label->isVisible()) continue;
      // Closed on a Saturday: every line; kept quotes: every row under the header; live: none.
      const std::vector<bool>& dimmed = label->DimmedLines();
      if (state == 1) {
        QVERIFY(std::none_of(dimmed.begin(), dimmed.end(), [](bool d) { return d; }));
      } else {
        QVERIFY(dimmed.size() > 1);
        QVERIFY(std::all_of(dimmed.begin() + 1, dimmed.end(), [](bool d) { return d; }));
        QCOMPARE(dimmed.front(), !stale);
      }
      for (qsizetype i = 0; i < label->Lines().size(); ++i) {
        const uint32_t drawn = label->LineColor(i).rgb() & 0xFFFFFF;
        const double ratio = ContrastRatio(drawn, background);
        QVERIFY2(ratio >= kMinDimContrast,
                 qPrintable(QStringLiteral("column %1 line %2: %3 on %4 is %5:1")
                                .arg(c)
                                .arg(i)
                                .arg(drawn, 6, 16, QLatin1Char('0'))
                                .arg(background, 6, 16, QLatin1Char('0'))
                                .arg(ratio)));
        if (label->LineColors().size() > size_t(i) && label->LineColors()[i] != 0) ++colored;
      }
    }
    // The red and green lines were among them when the mode colours them.
    QCOMPARE(colored > 0, upDownColor != UpDown_None);
  }

  // "仅背景透明": the text stays whole at the lowest opacity, the background alone fades by
  // it; switched off, the whole window fades again, shown where it was.
  void backgroundOnlyOpacityKeepsTheTextWhole() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      TShowMode mode = TShowMode::Default();
      mode.AlphaBlendValue = 40;
      db.UpdateSysValue(kShowModeKey, mode.toJson());
      db.UpdateSysValue(kBackgroundOnlyAlphaKey, "1");
    });
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    Settle();
    QVERIFY(frm.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(FWindows.Opacity.back(), 255);  // the window itself is not faded
    const QImage image = frm.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int faded = 0, whole = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const int a = qAlpha(image.pixel(x, y));
        if (a == 40) ++faded;
        if (a == 255) ++whole;  // the text's own pixels, whole
      }
    QVERIFY2(faded > image.width() * image.height() / 2, qPrintable(QString::number(faded)));
    QVERIFY2(whole > 20, qPrintable(QString::number(whole)));

    const QPoint at = frm.pos();
    frm.Settings().SetBool(TSetting::BackgroundOnlyAlpha, false);
    QVERIFY(!frm.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(FWindows.Opacity.back(), 40);
    QVERIFY(frm.isVisible());
    QCOMPARE(frm.pos(), at);
    const QImage opaque = frm.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(qAlpha(opaque.pixel(opaque.width() - 1, opaque.height() - 1)), 255);
  }
};

QTEST_MAIN(QuoteWindowLegibilityTest)
#include "QuoteWindowLegibilityTest.moc"
