// The price-alert dialog: what it refuses (with the reason in red, nothing stored), what it
// stores (also percentages of the price it shows, and full-width digits), and 取消.
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QtTest>
#include <string>
#include <vector>

#include "tests/ui/DialogRun.h"
#include "ui/FrmDayGainAlert.h"
#include "ui/FrmPriceAlert.h"

class TPriceAlertDialogTest : public QObject {
  Q_OBJECT

 private:
  using TRun = TDialogRun<TPriceAlert>;

  static TRun Submit(const QString& upper, const QString& lower, const QString& change,
                     const TPriceAlert* current = nullptr, bool storeFails = false,
                     const std::string& price = "1342.25") {
    TRun run;
    TFrm_PriceAlert dlg("sh600519", "贵州茅台", price, current, RecordInto(run, storeFails));
    ClickOk(dlg, run, [&] {
      dlg.UpperEdit()->setText(upper);
      dlg.LowerEdit()->setText(lower);
      dlg.ChangeEdit()->setText(change);
    });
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

  // The price the percentages are taken of shows above the fields; a percentage is read
  // against it, full-width digits as their ASCII forms; without a price a percentage is
  // refused.
  void percentagesOfTheShownPrice() {
    TRun run = Submit(QStringLiteral("5%"), QStringLiteral("１，２００"), QStringLiteral("３％"));
    QVERIFY2(run.Accepted, qPrintable(run.Hint));
    QCOMPARE(run.Stored.size(), size_t{1});
    QCOMPARE(run.Stored[0].Upper, std::optional<double>(1409.36));
    QCOMPARE(run.Stored[0].Lower, std::optional<double>(1200));
    QCOMPARE(run.Stored[0].ChangePct, std::optional<double>(3));

    run = Submit(QStringLiteral("5%"), "", "", nullptr, false, "");
    QVERIFY(!run.Accepted);
    QVERIFY2(run.Hint.contains(QStringLiteral("没有当前价")), qPrintable(run.Hint));

    TFrm_PriceAlert priced("sh600519", "贵州茅台", "1342.25", nullptr, {});
    QCOMPARE(priced.PriceLabel()->text(), QStringLiteral("当前价 1342.25"));
    TFrm_PriceAlert unpriced("sh600519", "贵州茅台", "", nullptr, {});
    QCOMPARE(unpriced.PriceLabel()->text(), QStringLiteral("当前价 --"));
  }

  // 取消 closes without storing, whatever the fields hold.
  void cancelStoresNothing() {
    std::vector<TPriceAlert> stored;
    TFrm_PriceAlert dlg("sh600519", "贵州茅台", "1342.25", nullptr,
                        [&](const TPriceAlert& a) { stored.push_back(a); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.UpperEdit()->setText(QStringLiteral("1400"));
    QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(!dlg.isVisible());
    QVERIFY(stored.empty());
  }

  void storeFailureIsShownLikeARefusal() {
    const TRun run = Submit("1340", "", "", nullptr, true);
    QVERIFY(!run.Accepted);
    QVERIFY(run.StillOpen);
    QVERIFY2(run.Hint.contains(QStringLiteral("database is locked")), qPrintable(run.Hint));
  }

  // Stored values (also ones written by hand or by another build) are shown so that OK
  // without an edit stores them again bit for bit, whatever the user's locale.
  void storedValuesSurviveReopeningAndSaving_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("German") << "de_DE";
    QTest::newRow("French") << "fr_FR";
    QTest::newRow("Chinese") << "zh_CN";
  }

  void storedValuesSurviveReopeningAndSaving() {
    QFETCH(QString, locale);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    struct {
      double Upper, Lower, Change;
      const char *UpperText, *LowerText, *ChangeText;
    } cases[] = {
        {1e20, 0.00001, 0.1 + 0.2, "100000000000000000000", "0.00001", "0.30000000000000004"},
        {1342.25, 1e-7, 5.5, "1342.25", "0.0000001", "5.5"},
        {1.7976931348623157e308, 5e-324, 12345.678901234567, nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
      TPriceAlert current;
      current.StockNum = "sh600519";
      current.Upper = c.Upper;
      current.Lower = c.Lower;
      current.ChangePct = c.Change;
      std::vector<TPriceAlert> stored;
      TFrm_PriceAlert dlg("sh600519", "贵州茅台", "1342.25", &current,
                          [&](const TPriceAlert& a) { stored.push_back(a); });
      if (c.UpperText != nullptr) {
        QCOMPARE(dlg.UpperEdit()->text(), QString::fromLatin1(c.UpperText));
        QCOMPARE(dlg.LowerEdit()->text(), QString::fromLatin1(c.LowerText));
        QCOMPARE(dlg.ChangeEdit()->text(), QString::fromLatin1(c.ChangeText));
      }
      dlg.btnOKClick();
      QVERIFY2(dlg.HintLabel()->text().isEmpty(), qPrintable(dlg.HintLabel()->text()));
      QCOMPARE(stored.size(), size_t{1});
      QVERIFY(stored[0].Upper == c.Upper);
      QVERIFY(stored[0].Lower == c.Lower);
      QVERIFY(stored[0].ChangePct == c.Change);
    }
    QLocale::setDefault(before);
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
    TFrm_PriceAlert dlg("sh600519", "贵州茅台", "1342.25", &current, {});
    QCOMPARE(dlg.UpperEdit()->text(), QStringLiteral("1340"));
    QCOMPARE(dlg.LowerEdit()->text(), QString());
    QCOMPARE(dlg.ChangeEdit()->text(), QStringLiteral("5.5"));
    run = Submit("", "", "", &current);
    QVERIFY(run.Accepted);
    QCOMPARE(run.Stored.size(), size_t{1});
    QVERIFY(run.Stored[0].IsEmpty());
  }

  // The day-gain dialog: a refused field names its currency and side and stores nothing;
  // accepted input stores every currency at once and closes; stored values show again.
  void dayGainDialogRefusesOrStoresEveryCurrency() {
    std::vector<TDayGainRules> stored;
    TDayGainRules current;
    current[static_cast<size_t>(TCurrency::USD)].Loss = 12345;
    TFrm_DayGainAlert dlg(current, [&](const TDayGainRules& r) { stored.push_back(r); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.LossEdit(TCurrency::USD)->text(), QStringLiteral("123.45"));
    QVERIFY(dlg.GainEdit(TCurrency::CNY)->text().isEmpty());

    dlg.GainEdit(TCurrency::CNY)->setText(QStringLiteral("5,000"));
    dlg.LossEdit(TCurrency::HKD)->setText(QStringLiteral("0.001"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QVERIFY(stored.empty());
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.HintLabel()->text().contains(QStringLiteral("HKD 亏损：最多两位小数")));

    dlg.LossEdit(TCurrency::HKD)->setText(QStringLiteral("３０００"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QCOMPARE(stored.size(), size_t(1));
    TDayGainRules expected = current;
    expected[static_cast<size_t>(TCurrency::CNY)].Gain = 500000;
    expected[static_cast<size_t>(TCurrency::HKD)].Loss = 300000;
    QVERIFY(stored[0] == expected);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
  }
};

QTEST_MAIN(TPriceAlertDialogTest)
#include "FrmPriceAlertTest.moc"
