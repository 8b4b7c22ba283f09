// The settings page's code field finding a security by its name or pinyin initials: the list
// of matches under the field, chosen with the arrow keys and Enter or the mouse, a late answer
// for an older text dropped, failures in the field's hint; against a fake suggest service and
// the fake Tencent quote service on 127.0.0.1 (SettingsFixture.h).
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "tests/support/FakeHttpServer.h"
#include "tests/ui/SettingsFixture.h"
#include "ui/CodeSuggestList.h"
#include "ui/FrmSysConfig.h"
#include "ui/SysConfigWatchListPage.h"

namespace {

const QString kSearchingHint = QStringLiteral("<font color=gray> 查找中… </font>");
const QString kNoMatchHint = QStringLiteral("<font color=red> 未找到匹配项 </font>");

// The answers of the fake suggest service by the text asked (percent-encoded UTF-8), in the
// service's layout with the names in \u escapes (quotes/StockSuggest.h).
struct TSuggestFake {
  std::shared_ptr<std::atomic<int>> Asked = std::make_shared<std::atomic<int>>(0);
  FakeHttpServer Server{[asked = Asked](const FakeRequest& r) {
    ++*asked;
    const std::string q = r.Query();
    auto has = [&q](const char* text) { return q.find(std::string("q=") + text + "&") != q.npos; };
    std::string hint = "N";
    if (has("%E8%8C%85%E5%8F%B0"))  // 茅台
      hint =
          "sh~600519~\\u8d35\\u5dde\\u8305\\u53f0~gzmt~GP-A^sz~000858~\\u4e94\\u7cae\\u6db2~wly~GP-"
          "A";
    if (has("gzmt")) hint = "sh~600519~\\u8d35\\u5dde\\u8305\\u53f0~gzmt~GP-A";
    if (has("%E4%B8%8A%E8%AF%81"))  // 上证: the index and 上证50, which Shenzhen's 000016 is not
      hint = "sh~000001~\\u4e0a\\u8bc1\\u6307\\u6570~szzs~ZS^sh~000016~\\u4e0a\\u8bc150~sz50~ZS";
    if (has("%E6%9C%AA%E7%9F%A5"))  // 未知: a match the quote service does not know
      hint = "sh~688888~\\u672a\\u77e5~wz~GP-A";
    if (has("%E6%85%A2")) {  // 慢: a slow answer
      std::this_thread::sleep_for(std::chrono::milliseconds(400));
      hint = "sh~600519~\\u8d35\\u5dde\\u8305\\u53f0~gzmt~GP-A";
    }
    if (has("%E6%85%A2%E6%85%A2"))  // 慢慢
      hint = "sh~600036~\\u62db\\u5546\\u94f6\\u884c~zsyh~GP-A";
    if (has("%E5%9D%8F")) return FakeResponse::CloseWithoutAnswer();  // 坏
    return FakeResponse::Text("v_hint=\"" + hint + "\";\n", "text/html; charset=GBK");
  }};
};

}  // namespace

class TCodeSuggestTest : public QObject, TSettingsFixture {
  Q_OBJECT

 private:
  std::unique_ptr<TSuggestFake> FSuggest;

  static TCodeSuggestList& List(TFrm_SysConfig& dlg) { return *WatchListPage(dlg).SuggestList(); }
  static QStringList ListRows(TFrm_SysConfig& dlg) {
    QStringList rows;
    for (int i = 0; i < List(dlg).count(); ++i) rows << List(dlg).item(i)->text();
    return rows;
  }
  // Types text: ASCII by its keys, Chinese as an input method commits it.
  static void Type(TFrm_SysConfig& dlg, const QString& text) {
    WatchListPage(dlg).CodeEdit()->setFocus();
    for (const QChar c : text) {
      if (c.unicode() < 0x80) {
        QTest::keyClick(WatchListPage(dlg).CodeEdit(), c.toLatin1());
        continue;
      }
      QInputMethodEvent commit;
      commit.setCommitString(QString(c));
      QApplication::sendEvent(WatchListPage(dlg).CodeEdit(), &commit);
    }
  }
  // Types text and waits until its matches are shown.
  static void TypeAndAwaitList(TFrm_SysConfig& dlg, const QString& text) {
    Type(dlg, text);
    QTRY_VERIFY(List(dlg).Open());
  }
  static void Key(TFrm_SysConfig& dlg, Qt::Key key) {
    QTest::keyClick(WatchListPage(dlg).CodeEdit(), key);
  }
  static void AwaitLookup(TFrm_SysConfig& dlg) {
    QTRY_VERIFY(!WatchListPage(dlg).CodeLookupBusy());
  }

 private slots:
  void initTestCase() {
    StartAll();
    FSuggest = std::make_unique<TSuggestFake>();
    FSuggestUrl = FSuggest->Server.BaseUrl();
  }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }
  void cleanupTestCase() {
    FSuggest.reset();
    EndAll();
  }

  // A name: its matches after the pause, the first one current; Enter adds it through the
  // code lookup and closes the list.
  void typingANameOffersItsMatchesAndEnterAddsTheFirst() {
    TFrm_SysConfig& dlg = Open();
    PageTabs(dlg)->setCurrentRow(TFrm_SysConfig::kPageWatchList);
    Type(dlg, QStringLiteral("茅台"));
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QStringLiteral("茅台"));
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kSearchingHint);
    QVERIFY(!List(dlg).Open());  // not before the pause
    QTRY_VERIFY(List(dlg).Open());
    QCOMPARE(ListRows(dlg), (QStringList{QStringLiteral("贵州茅台  sh600519  沪市"),
                                         QStringLiteral("五粮液  sz000858  深市")}));
    QCOMPARE(List(dlg).currentRow(), 0);
    QVERIFY(List(dlg).isVisible());
    QVERIFY(List(dlg).geometry().top() >=
            WatchListPage(dlg).CodeEdit()->mapTo(List(dlg).parentWidget(), QPoint(0, 0)).y() +
                WatchListPage(dlg).CodeEdit()->height());
    Key(dlg, Qt::Key_Return);
    QVERIFY(!List(dlg).Open());
    AwaitLookup(dlg);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001", "sh600519"}));
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), QStringLiteral("贵州茅台"));
    QCOMPARE(StoredList(), (QStringList{"sh000001", "sz399001", "sh600519"}));
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QString());
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), QString());
    QVERIFY(FMessages.Shown.empty());
  }

  // Down and Up move through the rows; Enter adds the chosen match alone (上证50 is sh000016,
  // Shenzhen's 000016 is not added with it).
  void arrowKeysChooseTheMatch() {
    TFrm_SysConfig& dlg = Open();
    TypeAndAwaitList(dlg, QStringLiteral("上证"));
    QCOMPARE(List(dlg).count(), 2);
    for (const auto& [key, row] :
         {std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Down, 1}, std::pair{Qt::Key_Up, 0},
          std::pair{Qt::Key_Up, 0}, std::pair{Qt::Key_Down, 1}}) {
      Key(dlg, key);
      QCOMPARE(List(dlg).currentRow(), row);
    }
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(),
             QStringLiteral("上证"));  // the keys stay with the list
    Key(dlg, Qt::Key_Enter);
    AwaitLookup(dlg);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001", "sh000016"}));

    // Escape closes the list and leaves the text.
    TypeAndAwaitList(dlg, QStringLiteral("茅台"));
    Key(dlg, Qt::Key_Escape);
    QVERIFY(!List(dlg).Open());
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QStringLiteral("茅台"));
    QVERIFY(dlg.isVisible());
  }

  // Pinyin initials are a US ticker form too: the list opens with no row chosen, and Enter
  // alone still looks the ticker up as today; Down and Enter add the match.
  void initialsKeepTheTickerLookupUntilARowIsChosen() {
    TFrm_SysConfig& dlg = Open();
    TypeAndAwaitList(dlg, QStringLiteral("gzmt"));
    QCOMPARE(ListRows(dlg), QStringList{QStringLiteral("贵州茅台  sh600519  沪市")});
    QCOMPARE(List(dlg).currentRow(), -1);
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(),
             QStringLiteral("<font color=gray> ↑↓选择名称，或按回车键查找代码 </font>"));
    Key(dlg, Qt::Key_Return);  // usGZMT, which the quote service does not know
    QVERIFY(!List(dlg).Open());
    AwaitLookup(dlg);
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kNoMatchHint);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001"}));

    WatchListPage(dlg).CodeEdit()->clear();
    TypeAndAwaitList(dlg, QStringLiteral("gzmt"));
    Key(dlg, Qt::Key_Down);
    Key(dlg, Qt::Key_Return);
    AwaitLookup(dlg);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001", "sh600519"}));
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), QString());
  }

  void aClickChoosesTheMatch() {
    TFrm_SysConfig& dlg = Open();
    TypeAndAwaitList(dlg, QStringLiteral("茅台"));
    TCodeSuggestList& list = List(dlg);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                      list.visualItemRect(list.item(1)).center());
    QVERIFY(!list.Open());
    AwaitLookup(dlg);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001", "sz000858"}));
    QCOMPARE(WatchListPage(dlg).StockListBox()->Caption(2), QStringLiteral("五粮液"));
  }

  // The answer for a text typed on from, or cleared, arrives late and is dropped.
  void aLateAnswerForAnOlderTextIsDropped() {
    TFrm_SysConfig& dlg = Open();
    const int before = FSuggest->Asked->load();
    Type(dlg, QStringLiteral("慢"));
    QTRY_VERIFY(FSuggest->Asked->load() > before);  // the slow question is under way
    Type(dlg, QStringLiteral("慢"));
    QTRY_VERIFY(List(dlg).Open());
    QCOMPARE(ListRows(dlg), QStringList{QStringLiteral("招商银行  sh600036  沪市")});
    QTest::qWait(300);
    QCOMPARE(ListRows(dlg), QStringList{QStringLiteral("招商银行  sh600036  沪市")});

    WatchListPage(dlg).CodeEdit()->clear();
    const int asked = FSuggest->Asked->load();
    Type(dlg, QStringLiteral("慢"));
    QTRY_VERIFY(FSuggest->Asked->load() > asked);
    WatchListPage(dlg).CodeEdit()->clear();
    QTest::qWait(600);  // the answer for 慢 has come and gone
    QVERIFY(!List(dlg).Open());
    QCOMPARE(WatchListPage(dlg).CodeHint()->text(), kInvalidHint);
    QVERIFY(!WatchListPage(dlg).SuggestBusy());
  }

  // Failures say so in the hint; nothing is added.
  void failuresSaySoInTheHint_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("choose");
    QTest::addColumn<QString>("hint");
    QTest::newRow("service unreachable")
        << QStringLiteral("坏") << false
        << QStringLiteral("<font color=red> 名称查找失败：网络错误 </font>");
    QTest::newRow("no match") << QStringLiteral("无此名") << false << kNoMatchHint;
    QTest::newRow("match unknown to the quote service")
        << QStringLiteral("未知") << true << kNoMatchHint;
  }

  void failuresSaySoInTheHint() {
    QFETCH(QString, typed);
    QFETCH(bool, choose);
    QFETCH(QString, hint);
    TFrm_SysConfig& dlg = Open();
    Type(dlg, typed);
    if (choose) {
      QTRY_VERIFY(List(dlg).Open());
      Key(dlg, Qt::Key_Return);
      AwaitLookup(dlg);
    }
    QTRY_COMPARE(WatchListPage(dlg).CodeHint()->text(), hint);
    QVERIFY(!List(dlg).Open());
    QCOMPARE(WatchListPage(dlg).CodeEdit()->text(), typed);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001"}));
    QVERIFY(FMessages.Shown.empty());
  }

  // Codes are not asked of the suggest service, and digits still cannot be mixed with names.
  void codesAreNotAskedOfTheSuggestService() {
    TFrm_SysConfig& dlg = Open();
    const int before = FSuggest->Asked->load();
    Type(dlg, QStringLiteral("600519"));
    AwaitLookup(dlg);
    QCOMPARE(Rows(dlg), (QStringList{"sh000001", "sz399001", "sh600519"}));
    Type(dlg, QStringLiteral("00700"));
    QTest::qWait(2 * TSysConfigWatchListPage::kSuggestPauseMs);
    QCOMPARE(FSuggest->Asked->load(), before);
    QVERIFY(!List(dlg).Open());
  }
};

QTEST_MAIN(TCodeSuggestTest)
#include "CodeSuggestTest.moc"
