// The holding dialog: what it refuses (the reason in red, nothing stored), what it stores,
// the removal by emptying both fields, and the live preview of the gains.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <vector>

#include "tests/ui/CutOff.h"
#include "tests/ui/DialogRun.h"
#include "ui/FrmHolding.h"

class THoldingDialogTest : public QObject {
  Q_OBJECT

 private:
  using TRun = TDialogRun<std::optional<THolding>>;

  static TStockInfo Moutai() {
    TStockInfo q;
    q.StockNum = "sh600519";
    q.StockName = "贵州茅台";
    q.CurPrice = "1342.25";
    q.CurChange = "-1.84";
    q.CurOver = "-0.14";
    q.GetResult = true;
    return q;
  }

  static TRun Submit(const QString& quantity, const QString& cost,
                     const THolding* current = nullptr, bool storeFails = false) {
    TRun run;
    TFrm_Holding dlg(Moutai(), current, false, RecordInto(run, storeFails));
    ClickOk(dlg, run, [&] {
      dlg.QuantityEdit()->setText(quantity);
      dlg.CostEdit()->setText(cost);
    });
    return run;
  }

 private slots:
  void refusals_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("cost");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a number") << "12a"
                                  << ""
                                  << "数量：“12a”不是数字";
    QTest::newRow("negative cost") << "100"
                                   << "-1"
                                   << "成本价：不能为负数";
    QTest::newRow("zero quantity with a cost") << "0"
                                               << "1300"
                                               << "数量须大于 0";
    QTest::newRow("cost without quantity") << ""
                                           << "1300"
                                           << "有成本价时须填数量";
    QTest::newRow("five decimals") << "0.12345"
                                   << ""
                                   << "数量：最多四位小数";
    QTest::newRow("misplaced separator") << "1,34"
                                         << ""
                                         << "数量：“1,34”不是数字";
  }

  void refusals() {
    QFETCH(QString, quantity);
    QFETCH(QString, cost);
    QFETCH(QString, reason);
    const TRun run = Submit(quantity, cost);
    QVERIFY(run.Stored.empty());
    QVERIFY(!run.Accepted);
    QVERIFY(run.StillOpen);
    QVERIFY2(run.Hint.contains(QStringLiteral("color=red")), qPrintable(run.Hint));
    QVERIFY2(run.Hint.contains(reason.toHtmlEscaped()), qPrintable(run.Hint));
  }

  void storesFullWidthAndSeparatedInputExactly() {
    const TRun run = Submit(QStringLiteral("１，０００"), QStringLiteral(" 1,300.5 "));
    QVERIFY(run.Accepted);
    QCOMPARE(run.Stored.size(), size_t(1));
    QVERIFY(run.Stored[0].has_value());
    QCOMPARE(run.Stored[0]->Quantity, int64_t(10000000));
    QCOMPARE(run.Stored[0]->Cost, std::optional<int64_t>(13005000));
  }

  void emptyingBothRemovesTheHolding() {
    const THolding current{1000000, 13000000};
    const TRun run = Submit("", "", &current);
    QVERIFY(run.Accepted);
    QCOMPARE(run.Stored.size(), size_t(1));
    QVERIFY(!run.Stored[0].has_value());
  }

  void aFailingStoreKeepsTheDialogOpenWithTheReason() {
    const TRun run = Submit("100", "1300", nullptr, true);
    QVERIFY(!run.Accepted);
    QVERIFY(run.StillOpen);
    QVERIFY(run.Hint.contains(QStringLiteral("database is locked")));
  }

  void previewFollowsTheInputAndTheMask() {
    const THolding current{1000000, 13000000};
    TFrm_Holding dlg(Moutai(), &current, false, [](const std::optional<THolding>&) {});
    QCOMPARE(dlg.QuantityEdit()->text(), QStringLiteral("100"));
    QCOMPARE(dlg.CostEdit()->text(), QStringLiteral("1300"));
    QCOMPARE(dlg.PreviewLabel()->text(),
             QStringLiteral("当前价 1342.25  今日盈亏 -184.00  持仓盈亏 +4,225.00  收益率 +3.25%"));
    dlg.QuantityEdit()->setText(QStringLiteral("２００"));
    QCOMPARE(dlg.PreviewLabel()->text(),
             QStringLiteral("当前价 1342.25  今日盈亏 -368.00  持仓盈亏 +8,450.00  收益率 +3.25%"));
    dlg.CostEdit()->setText(QStringLiteral("x"));
    QCOMPARE(dlg.PreviewLabel()->text(), QStringLiteral("当前价 1342.25"));
    QVERIFY(dlg.HintLabel()->text().contains(QStringLiteral("color=red")));

    TFrm_Holding masked(Moutai(), &current, true, [](const std::optional<THolding>&) {});
    QCOMPARE(masked.PreviewLabel()->text(),
             QStringLiteral("当前价 1342.25  今日盈亏 ****  持仓盈亏 ****  收益率 +3.25%"));
  }

  // A large holding's preview line is longer than the dialog is wide: it wraps, whole.
  void aLongPreviewIsShownWhole() {
    TFrm_Holding dlg(Moutai(), nullptr, false, [](const std::optional<THolding>&) {});
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.QuantityEdit()->setText(QStringLiteral("123456789"));
    dlg.CostEdit()->setText(QStringLiteral("1.5"));
    QVERIFY(dlg.PreviewLabel()->text().contains(QStringLiteral("收益率")));
    QCoreApplication::processEvents();
    const QStringList cut = CutOffTexts(&dlg);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join("; ")));
  }
};

QTEST_MAIN(THoldingDialogTest)
#include "FrmHoldingTest.moc"
