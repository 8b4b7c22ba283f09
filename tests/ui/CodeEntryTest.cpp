// The settings page's code field: the code forms of the three markets (quotes/StockCode.h),
// six digits looked up as typed, the other forms on Enter, refusals and lookup failures,
// against a real configuration store in a temporary folder, the real quote window (not
// shown) and a fake Tencent quote service on 127.0.0.1 (SettingsFixture.h).
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "quotes/CurStockAPI.h"
#include "rt/RTCore.h"
#include "rt/RTEncoding.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/FrmSysConfig.h"
#include "ui/StockListBox.h"
#include "window/FrmMain.h"

namespace {

const QString kEnterHint = QStringLiteral("<font color=gray> 按回车键查找 </font>");
const QString kSearchingHint = QStringLiteral("<font color=gray> 查找中… </font>");

}  // namespace

class TCodeEntryTest : public QObject, TSettingsFixture {
  Q_OBJECT

 private:
  // The lookup runs off the user-interface thread: its answer arrives through the event loop.
  static void AwaitLookup(TFrm_SysConfig& dlg) {
    QTRY_VERIFY(!WatchListPage(dlg).CodeLookupBusy());
  }

  // The lookups the fake service received: every request but the quote window's refreshes
  // (which ask for the list starting with sh000001).
  size_t Lookups() {
    size_t n = 0;
    for (const FakeRequest& r : FTencent->Server().Requests())
      n += r.Target.rfind("/q=s_sh000001,", 0) != 0;
    return n;
  }

 private slots:
  void initTestCase() { StartAll(); }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() { EndAll(); }

  void codeEntryAddsTheSecurity() {
    TFrm_SysConfig& dlg = Open();
    const size_t before = Lookups();
    TypeCode(dlg, "6005-x1");  // the dash is refused by the edit; the rest is no code form
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QStringLiteral("6005x1"));
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kInvalidHint);
    QCOMPARE(Lookups(), before);

    // Five digits are a Hong Kong code, but also the start of six: they wait for Enter.
    WatchListPage(dlg).CodeEdit()->setText("60051");
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kEnterHint);
    QCOMPARE(Lookups(), before);
    TypeCode(dlg, "9");
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kSearchingHint);
    AwaitLookup(dlg);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001", "sh600519"}));
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), QStringLiteral("贵州茅台"));
    QCOMPARE(WatchListPage(dlg).StockListBox()->SelectedRow(), 2);
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QString());
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), QString());
    QCOMPARE(Describe(List()), (QStringList{"sh000001", "sz399001", "sh600519"}));
    QCOMPARE(List().StockList[2]->OrderPos, 2);
    QCOMPARE(StoredList(), (QStringList{"sh000001", "sz399001", "sh600519"}));
    QCOMPARE(FLink->Refreshes, std::vector<bool>{true});
    QCOMPARE(CodeColumnLines(), (QStringList{"代码", "000001", "399001", "600519"}));
    QVERIFY(FMessages.Shown.empty());
  }

  void codeEntryCases_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("editAfter");
    QTest::addColumn<QString>("hintAfter");

    QTest::newRow("already listed") << "399001" << QStringList{"sh000001", "sz399001"} << ""
                                    << "";
    QTest::newRow("known in two markets")
        << "000016" << QStringList{"sh000001", "sz399001", "sh000016", "sz000016"} << ""
        << "";
    QTest::newRow("unknown code") << "123456" << QStringList{"sh000001", "sz399001"} << "123456"
                                  << "<font color=red> 未找到匹配项 </font>";
    QTest::newRow("000000 is refused")
        << "000000" << QStringList{"sh000001", "sz399001"} << "000000" << kInvalidHint;
    QTest::newRow("999999 is refused")
        << "999999" << QStringList{"sh000001", "sz399001"} << "999999" << kInvalidHint;
  }

  void codeEntryCases() {
    QFETCH(QString, code);
    QFETCH(QStringList, rows);
    QFETCH(QString, editAfter);
    QFETCH(QString, hintAfter);
    TFrm_SysConfig& dlg = Open();
    TypeCode(dlg, code.toLatin1().constData());
    AwaitLookup(dlg);
    QCOMPARE(Rows(dlg), rows);
    QCOMPARE(Describe(List()), rows);
    QCOMPARE(StoredList(), rows);
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), editAfter);
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), hintAfter);
    QVERIFY(FMessages.Shown.empty());
  }

  // Hong Kong and US codes are looked up on Enter, as the one code they name.
  void hongKongAndUSCodesAreAddedOnEnter_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("caption");  // of the new row
    QTest::addColumn<QString>("hintAfter");
    const QStringList two{"sh000001", "sz399001"};
    QTest::newRow("HK five digits") << "00700" << (two + QStringList{"hk00700"}) << "腾讯控股"
                                    << "";
    QTest::newRow("HK with prefix") << "HK00700" << (two + QStringList{"hk00700"}) << "腾讯控股"
                                    << "";
    QTest::newRow("HK index") << "hkhsi" << (two + QStringList{"hkHSI"}) << "恒生指数"
                              << "";
    QTest::newRow("US ticker, lower case") << "aapl" << (two + QStringList{"usAAPL"}) << "苹果"
                                           << "";
    QTest::newRow("US index") << "usINX" << (two + QStringList{"usINX"}) << "标普500"
                              << "";
    QTest::newRow("unknown US code is refused") << "ZZZZ" << two << ""
                                                << "<font color=red> 未找到匹配项 </font>";
    QTest::newRow("unknown HK code is refused") << "hk09999" << two << ""
                                                << "<font color=red> 未找到匹配项 </font>";
  }

  void hongKongAndUSCodesAreAddedOnEnter() {
    QFETCH(QString, typed);
    QFETCH(QStringList, rows);
    QFETCH(QString, caption);
    QFETCH(QString, hintAfter);
    TFrm_SysConfig& dlg = Open();
    const size_t before = Lookups();
    TypeCode(dlg, typed.toLatin1().constData());
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kEnterHint);
    QCOMPARE(Lookups(), before);  // AA is a ticker too: no lookup yet

    QTest::keyClick(WatchListPage(dlg).CodeEdit(), Qt::Key_Return);
    AwaitLookup(dlg);
    QCOMPARE(Lookups(), before + 1);
    QCOMPARE(Rows(dlg), rows);
    QCOMPARE(StoredList(), rows);
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), hintAfter);
    if (rows.size() == 3) {
      QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), caption);
      QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QString());
      QCOMPARE(FLink->Refreshes, std::vector<bool>{true});
    } else {
      QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), typed);
      QVERIFY(FLink->Refreshes.empty());
    }
    QVERIFY(FMessages.Shown.empty());
  }

  void refusedFormsSayWhyAndAskNothing() {
    TFrm_SysConfig& dlg = Open();
    const size_t before = Lookups();
    for (const char* typed : {"hk0070", "AAPL1", "sh600519", "ABCDEF"}) {
      WatchListPage(dlg).CodeEdit()->clear();
      TypeCode(dlg, typed);
      QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kInvalidHint);
      QTest::keyClick(WatchListPage(dlg).CodeEdit(), Qt::Key_Return);
      QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kInvalidHint);
    }
    // The field holds no more than the longest form needs.
    WatchListPage(dlg).CodeEdit()->clear();
    TypeCode(dlg, "ABCDEFGHIJKLMNOP");
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QStringLiteral("ABCDEFGHIJKL"));
    QCOMPARE(Lookups(), before);
    QCOMPARE(Rows(dlg).size(), 2);
    QVERIFY(FMessages.Shown.empty());
  }

  void lookupWithoutNetworkShowsTheFailure() {
    TFrm_SysConfig& dlg = Open();
    FTencent->Server().SetHandler(
        [](const FakeRequest&) { return FakeResponse::CloseWithoutAnswer(); });
    TypeCode(dlg, "600519");
    AwaitLookup(dlg);
    FTencent->Restore();
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(),
             QStringLiteral("<font color=red> 网络错误 </font>"));
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QStringLiteral("600519"));
    QCOMPARE(Rows(dlg).size(), 2);
  }

  // A slow service: the dialog answers the keys during the wait, and a late answer for a
  // text the user has typed on from is dropped; the text typed since stays.
  void typingDuringASlowLookupKeepsTheTypedText() {
    TFrm_SysConfig& dlg = Open();
    auto asked = std::make_shared<std::atomic<int>>(0);  // the handler may outlive a failed case
    FTencent->Server().SetHandler([asked](const FakeRequest& r) {
      ++*asked;
      std::this_thread::sleep_for(std::chrono::milliseconds(150));  // within its 250 ms
      const bool moutai = r.Target.find("s_sh600519") != std::string::npos;
      const std::string body =
          moutai
              ? "v_s_sh600519=\"1~贵州茅台~600519~10.50~0.12~1.15~48082~646834~~16808.60~GP-A~\";\n"
              : "v_s_sh600036=\"1~招商银行~600036~10.50~0.12~1.15~48082~646834~~16808.60~GP-A~\";"
                "\n";
      return FakeResponse::Text(RTEncodeLenient(body, "GBK"), "text/html; charset=GBK");
    });
    TypeCode(dlg, "600519");
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kSearchingHint);
    QTRY_VERIFY(asked->load() >= 1);  // the service has the question and takes its time
    QVERIFY(WatchListPage(dlg).CodeLookupBusy());
    TypeCode(dlg, "1");  // no code form: the answer for 600519 is not wanted any more
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kInvalidHint);
    QTest::qWait(500);  // the late answer has come and gone
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QStringLiteral("6005191"));
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kInvalidHint);
    QCOMPARE(Rows(dlg).size(), 2);

    // Typed on to another code during a lookup: only the last text's answer is added.
    WatchListPage(dlg).CodeEdit()->setText("600519");
    WatchListPage(dlg).CodeEdit()->setText("600036");
    AwaitLookup(dlg);
    FTencent->Restore();
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001", "sh600036"}));
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QString());
    QCOMPARE(StoredList(), (QStringList{"sh000001", "sz399001", "sh600036"}));
    QVERIFY(FMessages.Shown.empty());
  }
};

QTEST_MAIN(TCodeEntryTest)
#include "CodeEntryTest.moc"
