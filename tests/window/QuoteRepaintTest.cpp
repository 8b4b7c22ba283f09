// Paints of the quote window's columns on the offscreen platform: a refresh whose quotes are
// unchanged paints no column, one that changes a value paints that value's column and leaves
// the others alone. The real window, a context on a private data folder and a scripted
// quote source.
#include <QEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "db/SQLiteDB.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "quotes/BaseAPI.h"
#include "quotes/CurStockAPI.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

namespace {

// Counts the paint events of the watched widgets.
class TPaintCounter : public QObject {
 public:
  std::map<QObject*, int> Paints;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints[watched];
    return false;
  }
};

using TEdit = std::function<void(std::map<std::string, TQuote>&)>;

}  // namespace

Q_DECLARE_METATYPE(TEdit)

class QuoteRepaintTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

 private slots:
  void init() {
    StartCase();
    NewContext();
  }

  void cleanup() { EndCase(); }

  void refreshPaintsOnlyTheColumnsThatChanged_data() {
    QTest::addColumn<TEdit>("edit");
    QTest::addColumn<QList<int>>("painted");    // columns that must paint
    QTest::addColumn<QList<int>>("untouched");  // columns that must not paint
    QTest::addColumn<int>("colors");            // the up/down colour choice
    auto all = QList<int>{Col_Code, Col_Name, Col_Price, Col_ZF};
    QTest::newRow("unchanged quotes") << TEdit([](auto&) {}) << QList<int>{} << all << 0;
    QTest::newRow("a price") << TEdit([](auto& q) { q["sz399001"].Price = "9532.78"; })
                             << QList<int>{Col_Price} << QList<int>{Col_Code, Col_Name} << 0;
    QTest::newRow("a change") << TEdit([](auto& q) { q["sh000001"].ZF = "-0.38"; })
                              << QList<int>{Col_ZF} << QList<int>{Col_Code, Col_Name} << 0;
    QTest::newRow("a name") << TEdit([](auto& q) { q["sh000001"].Name = "上证综指"; })
                            << QList<int>{Col_Name} << QList<int>{Col_Code} << 0;
    QTest::newRow("unchanged quotes, colours on")
        << TEdit([](auto&) {}) << QList<int>{} << all << int(UpDown_RedUp);
    QTest::newRow("a change of the same sign, colours on")
        << TEdit([](auto& q) { q["sh000001"].ZF = "-0.38"; }) << QList<int>{Col_ZF}
        << QList<int>{Col_Code, Col_Name, Col_Price} << int(UpDown_RedUp);
    // The price text stays, its colour turns: the price column repaints too. (The change
    // column narrows without its "-", so the window is laid out again and every column may
    // paint.)
    QTest::newRow("a change of sign, colours on")
        << TEdit([](auto& q) { q["sh000001"].ZF = "0.12"; }) << QList<int>{Col_Price, Col_ZF}
        << QList<int>{} << int(UpDown_GreenUp);
  }
  void refreshPaintsOnlyTheColumnsThatChanged() {
    QFETCH(TEdit, edit);
    QFETCH(QList<int>, painted);
    QFETCH(QList<int>, untouched);
    QFETCH(int, colors);
    TFrmMain frm(GetGlobal(), nullptr, nullptr);
    GetGlobal().ShowMode()->UpDownColor = colors;
    GetGlobal().CurStockAPI();  // the scripted source exists from here on
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    QTRY_VERIFY(!frm.Refreshing());  // the first fetch's quotes are shown

    TPaintCounter counter;
    for (int c = 0; c < 4; ++c) frm.ColumnLabel(c)->installEventFilter(&counter);
    // The first show's paints are over once a repaint of the whole window has come through.
    frm.repaint();
    QTest::qWait(50);
    counter.Paints.clear();

    edit(FSource->Quotes);
    frm.RefreshStock(false);
    QTest::qWait(200);  // room for the paint events that the refresh may have caused
    for (int c : painted)
      QVERIFY2(counter.Paints[frm.ColumnLabel(c)] >= 1, qPrintable(QString::number(c)));
    for (int c : untouched)
      QVERIFY2(counter.Paints[frm.ColumnLabel(c)] == 0, qPrintable(QString::number(c)));
  }
};

QTEST_MAIN(QuoteRepaintTest)
#include "QuoteRepaintTest.moc"
