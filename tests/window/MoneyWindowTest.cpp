// The quote window with holdings on the offscreen platform: the holding's columns, the total
// line, the tooltip's totals and the money mask (as --toggle-money and the money key do it).
#include <unistd.h>

#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <functional>
#include <memory>

#include "db/HoldingTable.h"
#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/AppSettings.h"
#include "model/DayGainAlerts.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/window/FrmMainTestAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "ui/FrmTodayAlerts.h"
#include "window/FrmMain.h"
#include "window/PriceAlertPresenter.h"
#include "window/QuoteLabel.h"

class MoneyWindowTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  QStringList Lines(int column) { return FFrm->ColumnLabel(column)->Lines(); }

 private slots:
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  void holdingsShowGainsTotalsAndMaskAtOnce() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"UpDownColor":1,
        "ShowQuantity":1,"ShowTodayGain":1,"ShowTotalGain":1,"ShowGainRate":1})");
      SaveHoldingRow(db, {"sh000001", "100", "3000"});
      SaveHoldingRow(db, {"sz399001", "0.5", ""});
    });
    frm.show();
    Settle();
    // The source gives no change amount: it comes from price and percent (-11.942, 99.054).
    QCOMPARE(Lines(Col_Code), (QStringList{" 代码 ", " 000001 ", " 399001 ", " 合计 CNY "}));
    QCOMPARE(Lines(Col_Quantity), (QStringList{"  持仓 ", "  100 ", "  0.5 ", "   "}));
    QCOMPARE(Lines(Col_TodayGain),
             (QStringList{"  今日盈亏 ", "  -1,194.20 ", "  +49.53 ", "  -1,144.67 "}));
    QCOMPARE(Lines(Col_TotalGain),
             (QStringList{"  持仓盈亏 ", "  +5,012.00 ", "   ", "  +5,012.00 "}));
    QCOMPARE(Lines(Col_GainRate), (QStringList{"  收益率 ", "  +1.67% ", "   ", "   "}));
    QVERIFY(frm.ColumnLabel(Col_TodayGain)->isVisible());
    QVERIFY(!frm.ColumnLabel(Col_Change)->isVisible());  // not ticked
    QCOMPARE(frm.ColumnLabel(Col_TodayGain)->LineColors(),
             (std::vector<uint32_t>{0, kUpDownGreen, kUpDownRed, kUpDownGreen}));
    QCOMPARE(frm.ColumnLabel(Col_TodayGain)->DimmedLines().size(), size_t(4));
    QVERIFY(
        frm.toolTip().endsWith(QStringLiteral("\n合计 CNY 今日盈亏 -1,144.67 持仓盈亏 +5,012.00")));

    // Hidden: every quantity and amount masked in the columns and the tooltip at once, prices
    // and percentages kept, and the choice stored for --print.
    frm.ToggleMoneyHidden();
    QVERIFY(TFrmMainTestAccess::MoneyHidden(frm));
    QCOMPARE(Lines(Col_TodayGain), (QStringList{"  今日盈亏 ", "  **** ", "  **** ", "  **** "}));
    QCOMPARE(Lines(Col_Quantity), (QStringList{"  持仓 ", "  **** ", "  **** ", "   "}));
    QCOMPARE(Lines(Col_GainRate), (QStringList{"  收益率 ", "  +1.67% ", "   ", "   "}));
    QCOMPARE(Lines(Col_Price)[1], QStringLiteral(" 3050.12 "));
    QVERIFY(frm.toolTip().endsWith(QStringLiteral("\n合计 CNY 今日盈亏 **** 持仓盈亏 ****")));
    QVERIFY(frm.ColumnLabel(Col_TodayGain)->LineColors().empty());
    const TShowMode stored =
        TShowMode::FromStoredJson(GetGlobal().SQLiteDB().GetSysConfigValueByKey(kShowModeKey, ""));
    QCOMPARE(stored.HideMoney, 1);
    QCOMPARE(stored.ShowTodayGain, 1);

    frm.ToggleMoneyHidden();
    QCOMPARE(Lines(Col_TodayGain)[3], QStringLiteral("  -1,144.67 "));
  }

  // A store written by a newer build is only read: the window shows the list with its
  // holdings (loading writes nothing, so nothing fails), says once that changes are not
  // saved, and closing leaves the file as it was.
  void aStoreOnlyReadShowsTheHoldingsAndSaysSoOnce() {
    TRecordingMessages messages;
    TMessageHandlerOverride recording(&messages);
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"ShowQuantity":1})");
      TShowStockList list;
      SetDefaultWatchList(list);
      SaveToDB(list, db);
      SaveHoldingRow(db, {"sh000001", "100", "3000"});
      SaveHoldingRow(db, {"sh600519", "5", ""});  // left behind by a deleted entry
      db.UpdateSysValue(kDBVersionKey, "20991231");
    });
    const QString path = QString::fromStdString(GetGlobal().DatabasePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    frm.show();
    Settle();
    QCOMPARE(Lines(Col_Code), (QStringList{" 代码 ", " 000001 ", " 399001 "}));
    QCOMPARE(Lines(Col_Quantity)[1], QStringLiteral("  100 "));
    QTRY_COMPARE(messages.Shown.size(), size_t(1));
    QCOMPARE(messages.Shown[0].second, MES_WARNING);
    QVERIFY(messages.Shown[0].first.rfind("配置文件来自更新的版本", 0) == 0);
    frm.move(frm.x() + 7, frm.y() + 5);
    frm.close();
    QCOMPARE(FTerminated, std::vector<int>{0});
    QCOMPARE(messages.Shown.size(), size_t(1));  // no error box at close
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == before);
  }

  // Holdings that cannot be read are asked for at every repaint: the failure is logged once.
  void aFailingHoldingsReadIsLoggedOnce() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"ShowQuantity":1})");
      db.DoExecSQL("drop table Sys_Holding; create table Sys_Holding(StockNum TEXT)");
    });
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    FILE* captured = std::tmpfile();
    QVERIFY(saved >= 0 && captured != nullptr);
    dup2(fileno(captured), STDERR_FILENO);
    frm.show();
    Settle();
    for (int i = 0; i < 3; ++i) {
      frm.ShowQuotesAgain();
      frm.RefreshStock(true);
      Settle();
    }
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::rewind(captured);
    std::string log;
    for (int c; (c = std::fgetc(captured)) != EOF;) log += static_cast<char>(c);
    std::fclose(captured);
    size_t lines = 0;
    for (size_t at = 0; (at = log.find("the holdings could not be read", at)) != std::string::npos;
         ++at)
      ++lines;
    QCOMPARE(lines, size_t(1));
    QCOMPARE(Lines(Col_Code)[1], QStringLiteral(" 000001 "));  // the list still shows
  }

  // The day's total crossing a loss threshold shows the tip and sends the notification like a
  // price alert, its amounts masked while money is hidden; a later refresh of the same day
  // stays quiet.
  void dayGainCrossingShowsTheTipMaskedWithTheMoney() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"ShowTodayGain":1,"HideMoney":1})");
      SaveHoldingRow(db, {"sh000001", "100", "3000"});
      SaveHoldingRow(db, {"sz399001", "0.5", ""});
      TDayGainAlerts alerts;
      TDayGainRules rules;
      rules[static_cast<size_t>(TCurrency::CNY)].Loss = 100000;  // 1,000.00
      alerts.Set(db, rules);
    });
    std::vector<std::string> sent;
    frm.PriceAlertPresenter().SetNotifier(std::make_unique<TRecordingNotifier>(sent));
    frm.show();
    Settle();
    const std::string masked = "合计 CNY 今日盈亏 ****，亏损达到 ****";  // -1,144.67
    QCOMPARE(sent, std::vector<std::string>{std::string(kDayGainAlertSummary) + "|" + masked});
    QVERIFY(TipTexts().contains(QString::fromStdString(masked)));

    frm.RefreshStock(false);
    Settle();
    QCOMPARE(sent.size(), size_t(1));

    // The list "今日提醒" masks the amounts with the window and shows them again with it.
    frm.ShowTodayAlerts();
    TFrm_TodayAlerts* today = TFrm_TodayAlerts::Instance();
    QVERIFY(today != nullptr);
    QCOMPARE(today->AlertList()->item(0)->text(), QString::fromStdString("10:00:00  " + masked));
    frm.ToggleMoneyHidden();
    QCOMPARE(today->AlertList()->item(0)->text(),
             QStringLiteral("10:00:00  合计 CNY 今日盈亏 -1,144.67，亏损达到 1,000.00"));
    today->close();
  }

  void noHoldingNoTotalAndNoMoneyCells() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "ShowHead":0,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"ShowChange":1,
        "ShowTodayGain":1})");
    });
    frm.show();
    Settle();
    QCOMPARE(Lines(Col_Code).size(), 2);
    QCOMPARE(Lines(Col_Change), (QStringList{"  -11.94 ", "  99.05 "}));
    QCOMPARE(Lines(Col_TodayGain), (QStringList{"   ", "   "}));
    QVERIFY(!frm.toolTip().contains(QStringLiteral("合计")));
  }

  // A fund held beside a share at its limit price: the fund's value shows with its date and
  // its holding's gains (份额 x net value); ticking 成交量 asks the next refresh for the full
  // records, shows the column and the share's 涨停 mark; the money mask leaves the day's
  // figures shown.
  void aFundsHoldingAndTheDaysFigures() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"ShowTodayGain":1,
        "ShowTotalGain":1})");
      TShowStockList list;
      for (const char* code : {"sz002103", "jj000001"}) {
        auto item = std::make_unique<TStockInfo>();
        item->StockNum = code;
        item->bVisible = true;
        list.StockList.push_back(std::move(item));
      }
      SaveToDB(list, db);
      SaveHoldingRow(db, {"jj000001", "10000", "0.9"});
    });
    FSource->Quotes = {
        {"sz002103",
         {"广博股份", "9.09", "10.04", "56947", "4646", "1.47", "1.94", "9.09", "7.43", ""}},
        {"jj000001", {"华夏成长混合", "0.9510", "0.7415", "", "", "", "", "", "", "2026-11-17"}}};
    frm.show();
    Settle();
    QVERIFY(!FSource->LastFull);
    QCOMPARE(Lines(Col_Price), (QStringList{" 当前价 ", " 9.09 ", " 0.9510 11-17 ", "  "}));
    QCOMPARE(Lines(Col_TodayGain), (QStringList{"  今日盈亏 ", "   ", "  +70.00 ", "  +70.00 "}));
    QCOMPARE(Lines(Col_TotalGain), (QStringList{"  持仓盈亏 ", "   ", "  +510.00 ", "  +510.00 "}));
    // The short records carry no limits: no mark yet.
    QCOMPARE(Lines(Col_Name)[1], QStringLiteral(" 广博股份 "));
    QVERIFY(frm.ColumnLabel(Col_Volume)->isHidden());

    frm.Settings().SetBool(TSetting::ShowVolume, true);
    Settle();
    QVERIFY(FSource->LastFull);
    QVERIFY(!frm.ColumnLabel(Col_Volume)->isHidden());
    QVERIFY(frm.ColumnLabel(Col_Amount)->isHidden());
    QCOMPARE(Lines(Col_Volume), (QStringList{"  成交量 ", "  5.69万手 ", "  -- ", "   "}));
    QCOMPARE(Lines(Col_Name)[1], QStringLiteral(" 广博股份 涨停 "));
    frm.ToggleMoneyHidden();
    QCOMPARE(Lines(Col_Volume)[1], QStringLiteral("  5.69万手 "));
    QCOMPARE(Lines(Col_TodayGain)[2], QStringLiteral("  **** "));
    frm.ToggleMoneyHidden();

    // Unticked: the next refresh asks for the short records again.
    frm.Settings().SetBool(TSetting::ShowVolume, false);
    Settle();
    QVERIFY(!FSource->LastFull);
    QVERIFY(frm.ColumnLabel(Col_Volume)->isHidden());
  }
};

QTEST_MAIN(MoneyWindowTest)
#include "MoneyWindowTest.moc"
