// The price-alert dialog: what it refuses (with the reason in red, nothing stored) and what
// it stores.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <stdexcept>
#include <vector>

#include "ui/FrmPriceAlert.h"

class TPriceAlertDialogTest : public QObject {
  Q_OBJECT

 private:
  struct TRun {
    std::vector<TPriceAlert> Stored;
    bool Accepted = false;
    bool StillOpen = false;
    QString Hint;
  };

  static TRun Submit(const QString& upper, const QString& lower, const QString& change,
                     const TPriceAlert* current = nullptr, bool storeFails = false) {
    TRun run;
    TFrm_PriceAlert dlg("sh600519", "贵州茅台", current, [&](const TPriceAlert& a) {
      if (storeFails) throw std::runtime_error("database is locked");
      run.Stored.push_back(a);
    });
    dlg.show();
    if (!QTest::qWaitForWindowExposed(&dlg)) return run;
    dlg.UpperEdit()->setText(upper);
    dlg.LowerEdit()->setText(lower);
    dlg.ChangeEdit()->setText(change);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    run.Accepted = dlg.result() == QDialog::Accepted;
    run.StillOpen = dlg.isVisible();
    run.Hint = dlg.HintLabel()->text();
    return run;
  }

 private slots:
  void refusals_data() {
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a number") << "12a"
                                  << ""
                                  << ""
                                  << "上限价格不是有效的数字";
    QTest::newRow("negative") << ""
                              << "-3"
                              << ""
                              << "下限价格必须大于0";
    QTest::newRow("negative change") << ""
                                     << ""
                                     << "-5"
                                     << "涨跌幅必须大于0";
    QTest::newRow("upper below lower") << "1300"
                                       << "1340"
                                       << ""
                                       << "上限价格不能低于下限价格";
  }

  void refusals() {
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    QFETCH(QString, change);
    QFETCH(QString, reason);
    const TRun run = Submit(upper, lower, change);
    QVERIFY(run.Stored.empty());
    QVERIFY(!run.Accepted);
    QVERIFY(run.StillOpen);
    QVERIFY2(run.Hint.contains(reason), qPrintable(run.Hint));
    QVERIFY2(run.Hint.contains(QStringLiteral("color=red")), qPrintable(run.Hint));
  }

  void storeFailureIsShownLikeARefusal() {
    const TRun run = Submit("1340", "", "", nullptr, true);
    QVERIFY(!run.Accepted);
    QVERIFY(run.StillOpen);
    QVERIFY2(run.Hint.contains(QStringLiteral("database is locked")), qPrintable(run.Hint));
  }

  void acceptedInputIsStoredAndClosesTheDialog() {
    TRun run = Submit(" 1340 ", "", "5.5");
    QVERIFY(run.Accepted);
    QCOMPARE(run.Stored.size(), size_t{1});
    QCOMPARE(run.Stored[0].StockNum, std::string("sh600519"));
    QCOMPARE(run.Stored[0].Upper, std::optional<double>(1340));
    QVERIFY(!run.Stored[0].Lower);
    QCOMPARE(run.Stored[0].ChangePct, std::optional<double>(5.5));

    // The current alert fills the fields; emptying them all removes it.
    TPriceAlert current = run.Stored[0];
    TFrm_PriceAlert dlg("sh600519", "贵州茅台", &current, {});
    QCOMPARE(dlg.UpperEdit()->text(), QStringLiteral("1340"));
    QCOMPARE(dlg.LowerEdit()->text(), QString());
    QCOMPARE(dlg.ChangeEdit()->text(), QStringLiteral("5.5"));
    run = Submit("", "", "", &current);
    QVERIFY(run.Accepted);
    QCOMPARE(run.Stored.size(), size_t{1});
    QVERIFY(run.Stored[0].IsEmpty());
  }
};

QTEST_MAIN(TPriceAlertDialogTest)
#include "FrmPriceAlertTest.moc"
