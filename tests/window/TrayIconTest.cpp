// The tray icon of the quote window on the offscreen platform: the window's context on a
// private data folder, a scripted quote source, a manual clock and recording window services.
// The offscreen platform has no tray, so each case says whether the desktop has one.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/SQLiteDB.h"
#include "db/StockListTable.h"
#include "model/Global.h"
#include "model/ShowMode.h"
#include "platform/TrayBalloonNotifier.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/ui/SysConfigAccess.h"
#include "tests/window/FrmMainTestAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "ui/DM_Image.h"
#include "ui/FrmSysConfig.h"
#include "window/FrmMain.h"
#include "window/PriceAlertPresenter.h"
#include "window/TrayIcon.h"

class TrayIconTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  // The window with its tray icon; store() may write configuration values first.
  TFrmMain& NewWindow(bool trayAvailable, const std::function<void(TSQLiteDB&)>& store = nullptr) {
    TQuoteWindowFixture::NewWindow(store);
    FFrm->SetTrayIcon(std::make_unique<TTrayIcon>(*FFrm, GetGlobal(), trayAvailable));
    return *FFrm;
  }

  TTrayIcon& Tray() { return *TFrmMainTestAccess::TrayIcon(*FFrm); }
  QAction* MenuEntry(const QString& label) {
    for (QAction* a : Tray().Menu()->actions())
      if (a->text() == label) return a;
    return nullptr;
  }
  std::string Stored() {
    return GetGlobal().SQLiteDB().GetSysConfigValueByKey(kTrayIconConfigKey, "absent");
  }

 private slots:
  void init() { StartCase(); }

  void cleanup() {
    TFrm_SysConfig::DestroyInstance();
    EndCase();
  }

  void menuAndClickActOnTheWindow() {
    TFrmMain& frm = NewWindow(true);
    frm.show();
    Settle();
    QSystemTrayIcon* icon = Tray().Icon();
    QVERIFY(icon != nullptr);
    QVERIFY(icon->isVisible());
    QCOMPARE(icon->contextMenu(), Tray().Menu());
    QStringList labels;
    for (QAction* a : Tray().Menu()->actions()) labels << a->text();
    QCOMPARE(labels, (QStringList{"显示/隐藏", "今日提醒", "设置", "关闭"}));

    MenuEntry("显示/隐藏")->trigger();
    QVERIFY(frm.QuotesHidden());
    QVERIFY(frm.isHidden());
    MenuEntry("显示/隐藏")->trigger();
    QVERIFY(!frm.QuotesHidden());
    QVERIFY(frm.isVisible());

    // Only a click toggles: a double click's first click has come as a click already, the
    // menu's button opens the menu, the middle button does nothing.
    const std::pair<QSystemTrayIcon::ActivationReason, bool> reasons[] = {
        {QSystemTrayIcon::Trigger, true},
        {QSystemTrayIcon::DoubleClick, false},
        {QSystemTrayIcon::Context, false},
        {QSystemTrayIcon::MiddleClick, false},
    };
    for (const auto& [reason, toggles] : reasons) {
      const bool before = frm.QuotesHidden();
      emit icon->activated(reason);
      QCOMPARE(frm.QuotesHidden(), toggles ? !before : before);
    }

    MenuEntry("今日提醒")->trigger();  // nothing to show yet; nothing breaks
    MenuEntry("设置")->trigger();
    QCOMPARE(FConfigShown, 1);
    QVERIFY(FTerminated.empty());
    MenuEntry("关闭")->trigger();
    QCOMPARE(FTerminated, std::vector<int>{0});
    // The icon left the tray before the process would end.
    QVERIFY(Tray().Icon() == nullptr);
  }

  void tooltipIsTheFirstEntriesQuotes() {
    TFrmMain& frm = NewWindow(true, [](TSQLiteDB& db) {
      TShowStockList list;
      int pos = 0;
      for (const char* code :
           {"sh000001", "sz399001", "sh600519", "sz000858", "sh601318", "sz000002"}) {
        auto item = std::make_unique<TStockInfo>();
        item->StockNum = code;
        item->bVisible = std::string(code) != "sz399001";  // not shown: not in the tooltip
        item->OrderPos = pos++;
        list.StockList.push_back(std::move(item));
      }
      SaveToDB(list, db);
    });
    QCOMPARE(Tray().Icon()->toolTip(), QStringLiteral("Quovix"));  // no quotes yet
    FSource->Quotes["sh600519"] = {"贵州茅台", "1342.25", "0.52"};
    FSource->Quotes["sz000858"] = {"五粮液", "150.00", "-1.00"};
    FSource->Quotes["sh601318"] = {"中国平安", "45.10", "0.00"};
    FSource->Quotes["sz000002"] = {"万科A", "7.10", "-0.14"};
    frm.show();
    Settle();
    // The first kTipEntries shown entries, set on the window's next tick.
    QTRY_COMPARE_WITH_TIMEOUT(Tray().Icon()->toolTip(),
                              QStringLiteral("000001 上证指数 3050.12 -0.39%\n"
                                             "600519 贵州茅台 1342.25 0.52%\n"
                                             "000858 五粮液 150.00 -1.00%\n"
                                             "601318 中国平安 45.10 0.00%"),
                              3000);
    // Turned off and on again, the icon has the current tooltip at once.
    Tray().SetShown(false);
    Tray().SetShown(true);
    QVERIFY(Tray().Icon()->toolTip().startsWith(QStringLiteral("000001 上证指数")));
  }

  // Where notifications are balloons of a tray icon (Windows), they come from the window's
  // icon while it is in the tray, and from the notifier's own while the setting keeps it out.
  void balloonsComeFromTheTrayIconWhileItIsThere() {
    QApplication::setWindowIcon(ProgramIcon());  // as the program's application object does
    TQuoteWindowFixture::NewWindow(nullptr);
    std::vector<QSystemTrayIcon*> from;
    auto notifier = std::make_unique<TTrayBalloonNotifier>(
        [] { return true; }, [&from](QSystemTrayIcon& icon, const QString&, const QString&,
                                     int) { from.push_back(&icon); });
    TTrayBalloonNotifier* balloons = notifier.get();
    FFrm->PriceAlertPresenter().SetNotifier(std::move(notifier));
    FFrm->SetTrayIcon(std::make_unique<TTrayIcon>(*FFrm, GetGlobal(), true));
    QVERIFY(Tray().Icon() != nullptr);
    balloons->Notify("Quovix 价格提醒", "贵州茅台 1342.25 突破上限 1340.00");
    FFrm->Settings().SetBool(TSetting::TrayIcon, false);
    balloons->Notify("Quovix 价格提醒", "贵州茅台 1310.00 跌破下限 1320.00");
    FFrm->Settings().SetBool(TSetting::TrayIcon, true);
    balloons->Notify("Quovix 价格提醒", "贵州茅台 1342.25 突破上限 1340.00");
    QCOMPARE(from.size(), size_t{3});
    QVERIFY(balloons->OwnIcon() != nullptr);
    QCOMPARE(from[1], balloons->OwnIcon());
    QCOMPARE(from[2], Tray().Icon());
    QVERIFY(from[0] != balloons->OwnIcon());
  }

  void settingAndTrayDecideWhetherThereIsAnIcon() {
    struct Case {
      const char* Name;
      const char* Stored;  // nullptr: never stored
      bool Available;
      bool Icon;
    };
    const Case cases[] = {
        {"DefaultWithTray", nullptr, true, true}, {"OnWithTray", "1", true, true},
        {"OffWithTray", "0", true, false},        {"DefaultWithoutTray", nullptr, false, false},
        {"OnWithoutTray", "1", false, false},
    };
    for (const Case& c : cases) {
      init();
      NewWindow(c.Available, [&c](TSQLiteDB& db) {
        if (c.Stored != nullptr) db.UpdateSysValue(kTrayIconConfigKey, c.Stored);
      });
      QVERIFY2((Tray().Icon() != nullptr) == c.Icon, c.Name);
      QCOMPARE(FFrm->TrayAvailable(), c.Available);
      // The setting's changes reach the window; without a tray they change nothing.
      FFrm->Settings().SetBool(TSetting::TrayIcon, true);
      QVERIFY2((Tray().Icon() != nullptr) == c.Available, c.Name);
      FFrm->Settings().SetBool(TSetting::TrayIcon, false);
      QVERIFY2(Tray().Icon() == nullptr, c.Name);
      cleanup();
    }
  }

  void settingsTickStoresAndSwitchesTheIcon() {
    NewWindow(true);
    TFrm_SysConfig::ShowConfig(GetGlobal(), FFrm->Settings(), FFrm.get());
    TFrm_SysConfig* dlg = TFrm_SysConfig::Instance();
    QVERIFY(dlg != nullptr);
    QCheckBox* tick = BasicPage(*dlg).TrayIconBox();
    QVERIFY(tick->isEnabled());
    QVERIFY(tick->isChecked());  // on by default
    QVERIFY(BasicPage(*dlg).TrayIconHint()->text().isEmpty());
    QCOMPARE(Stored(), std::string("absent"));

    tick->click();
    QCOMPARE(Stored(), std::string("0"));
    QVERIFY(Tray().Icon() == nullptr);
    tick->click();
    QCOMPARE(Stored(), std::string("1"));
    QVERIFY(Tray().Icon() != nullptr);
    tick->click();
    dlg->close();
    QTest::qWait(0);

    // Opened again, the dialog shows what is stored.
    TFrm_SysConfig::ShowConfig(GetGlobal(), FFrm->Settings(), FFrm.get());
    QVERIFY(!BasicPage(*TFrm_SysConfig::Instance()).TrayIconBox()->isChecked());
  }

  void withoutTrayTheTickIsDisabledWithAHint() {
    NewWindow(false);
    TFrm_SysConfig::ShowConfig(GetGlobal(), FFrm->Settings(), FFrm.get());
    TFrm_SysConfig* dlg = TFrm_SysConfig::Instance();
    QVERIFY(!BasicPage(*dlg).TrayIconBox()->isEnabled());
    QVERIFY(BasicPage(*dlg).TrayIconHint()->text().contains(QStringLiteral("AppIndicator")));
    // Without a window the dialog asks Qt: the offscreen platform has no tray, Windows (and
    // Wine) has one.
    TFrm_SysConfig::DestroyInstance();
    TSQLiteDB& db = GetGlobal().SQLiteDB();
    TAppSettings own(db, *GetGlobal().ShowMode());
    own.Load();
    TFrm_SysConfig::ShowConfig(GetGlobal(), own, nullptr);
    QCOMPARE(BasicPage(*TFrm_SysConfig::Instance()).TrayIconBox()->isEnabled(),
             QSystemTrayIcon::isSystemTrayAvailable());
    TFrm_SysConfig::DestroyInstance();
  }
};

QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
