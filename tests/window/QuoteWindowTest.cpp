// The quote window on the offscreen platform, with its context on a private data folder, a
// scripted quote source, a manual clock and recording window and hotkey services.
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "db/SQLiteDB.h"
#include "model/Global.h"
#include "model/PriceAlerts.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "model/WarningInfo.h"
#include "platform/GlobalHotkey.h"
#include "platform/Notifier.h"
#include "platform/WindowService.h"
#include "quotes/BaseAPI.h"
#include "quotes/CurStockAPI.h"
#include "rt/Clock.h"
#include "rt/RTCore.h"
#include "rt/RTDate.h"
#include "rt/RTSign.h"
#include "tests/support/FakeHttpServer.h"
#include "tests/support/TestClock.h"
#include "tests/window/FrmMainTestAccess.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "ui/FrmTodayAlerts.h"
#include "ui/OKTips.h"
#include "window/FrmMain.h"
#include "window/PriceAlertPresenter.h"
#include "window/QuoteLabel.h"

class QuoteWindowTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT
  std::vector<std::string> FOpened;
  std::string FRemoteInfoUrl;
  // The private key the remote-info pages of these tests are signed with.
  const std::string kNoticeKey = std::string(32, '\x11');

  TGlobalOptions Options() override {
    TGlobalOptions o = TQuoteWindowFixture::Options();
    o.RemoteInfoUrl = FRemoteInfoUrl;
    o.NoticePublicKey = RTHexEncode(TRT_Sign::PublicKey(kNoticeKey));
    return o;
  }

  TFrmMain& NewWindow(const std::function<void(TSQLiteDB&)>& store = nullptr) {
    TQuoteWindowFixture::NewWindow(store);
    TFrmMainTestAccess::SetOpenUrlHandler(
        *FFrm, [this](const std::string& url) { FOpened.push_back(url); });
    return *FFrm;
  }

  TShowMode& Mode() { return *GetGlobal().ShowMode(); }
  std::string Text(int column) { return FFrm->ColumnLabel(column)->Text(); }

 private slots:
  void init() {
    StartCase();
    FOpened.clear();
  }

  void cleanup() { EndCase(); }

  void firstShowFetchesLaysOutRegistersAndPlaces() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "ShowHead":1,"FontSize":15,"AlphaBlendValue":120,"RefreshTime":10})");
      db.UpdateSysValue("MainForm_Left", "-500");
      db.UpdateSysValue("MainForm_Top", "abc");
    });
    QCOMPARE(frm.windowTitle(), QStringLiteral("Quovix"));
    QCOMPARE(FWindows.ClassName, std::string("TFrmMain"));
    QCOMPARE(FWindows.Opacity, std::vector<int>{120});
    QCOMPARE(Text(Col_Code), std::string(""));

    frm.show();
    // The first paint needs no fetch: codes and names at once, "--" until the quotes come.
    QCOMPARE(Text(Col_Code), std::string(" 代码 <br> 000001 <br> 399001 "));
    QCOMPARE(Text(Col_Price), std::string(" 当前价 <br> -- <br> -- "));
    QCOMPARE(Text(Col_ZF), std::string("  涨跌幅 <br>  -- <br>  -- "));
    QVERIFY(frm.Refreshing());
    Settle();
    QCOMPARE(FSource->Fetches, 1);
    QCOMPARE(Text(Col_Code), std::string(" 代码 <br> 000001 <br> 399001 "));
    QCOMPARE(Text(Col_ZF), std::string("  涨跌幅 <br>  -0.39% <br>  1.05% "));
    QCOMPARE(frm.ColumnLabel(Col_ZF)->Lines().size(), 3);
    // The padding blanks count in the width: " 代码 " is wider than "代码".
    QFontMetrics fm(frm.ColumnLabel(Col_Code)->font());
    QVERIFY(frm.ColumnLabel(Col_Code)->width() >= fm.horizontalAdvance(QStringLiteral(" 000001 ")));

    int x = 1;
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(frm.ColumnLabel(c)->x(), x);
      QCOMPARE(frm.ColumnLabel(c)->y(), 0);
      x += frm.ColumnLabel(c)->width();
    }
    QCOMPARE(frm.width(), std::max(80, x));
    QCOMPARE(frm.height(), std::max(20, frm.ColumnLabel(Col_ZF)->height()));
    QCOMPARE(frm.ColumnLabel(Col_Code)->font().pointSize(), 15);

    QCOMPARE(FHotkeys.Registered, std::vector<uint32_t>{113});
    QCOMPARE(FWindows.Topmost, std::vector<bool>{true});
    QVERIFY(TFrmMainTestAccess::TopmostItem(frm)->isChecked());
    QCOMPARE(frm.pos(), QPoint(10, 10));  // -500 clamps to 10, a non-number falls back to 10
    QVERIFY(frm.RefreshTimer()->isActive());
  }

  void positionBeyondTheRightEdge() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue("MainForm_Left", "5000");
      db.UpdateSysValue("MainForm_Top", "300");
    });
    frm.show();
    QCOMPARE(frm.pos(), QPoint(1280 - frm.width(), 300));
  }

  // The whole window stays in the work area: a stored place off the screen, quotes that widen
  // it after the first layout, a larger font; a window too wide for the screen at its font
  // is laid out at a smaller one.
  void theWholeWindowStaysOnTheScreen() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue("MainForm_Left", "5000");
      db.UpdateSysValue("MainForm_Top", "5000");
    });
    FWindows.Area = QRect(0, 27, 1024, 741);
    FSource->Quotes["sh000001"].Name = "一个很长很长的名称";
    frm.show();
    Settle();
    const auto onScreen = [this, &frm] {
      return FWindows.Area.contains(frm.frameGeometry()) ? QString()
                                                         : QStringLiteral("%1,%2 %3x%4")
                                                               .arg(frm.x())
                                                               .arg(frm.y())
                                                               .arg(frm.width())
                                                               .arg(frm.height());
    };
    QCOMPARE(onScreen(), QString());
    // A full-HD screen holds the window at a larger font whatever the fonts' widths.
    FWindows.Area = QRect(0, 27, 1920, 1053);
    frm.Settings().SetInt(TSetting::FontSize, 24);
    Settle();
    QCOMPARE(onScreen(), QString());
    QCOMPARE(frm.ColumnLabel(Col_Code)->font().pointSize(), 24);

    FWindows.Area = QRect(0, 0, 600, 300);
    frm.Settings().SetInt(TSetting::FontSize, 30);
    Settle();
    QCOMPARE(onScreen(), QString());
    QVERIFY(frm.ColumnLabel(Col_Code)->font().pointSize() < 30);
    QVERIFY(frm.ColumnLabel(Col_Code)->font().pointSize() >= 10);
  }

  void layoutFollowsTheSwitches_data() {
    QTest::addColumn<QList<int>>("switches");  // code, name, price, change, header
    QTest::addColumn<QList<bool>>("visible");
    QTest::newRow("all") << QList<int>{1, 1, 1, 1, 1} << QList<bool>{true, true, true, true};
    QTest::newRow("none") << QList<int>{0, 0, 0, 0, 1} << QList<bool>{false, false, false, false};
    QTest::newRow("code and change")
        << QList<int>{1, 0, 0, 1, 0} << QList<bool>{true, false, false, true};
    QTest::newRow("name only, value 2 hides")
        << QList<int>{2, 1, 2, 2, 0} << QList<bool>{false, true, false, false};
  }
  void layoutFollowsTheSwitches() {
    QFETCH(QList<int>, switches);
    QFETCH(QList<bool>, visible);
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    Mode().ShowCode = switches[0];
    Mode().ShowName = switches[1];
    Mode().ShowPrice = switches[2];
    Mode().ShowZF = switches[3];
    Mode().ShowHead = switches[4];
    frm.RefreshStock(true);
    int x = 1;
    for (int c = 0; c < 4; ++c) {
      QCOMPARE(frm.ColumnLabel(c)->isVisible(), bool(visible[c]));
      if (visible[c]) {
        QCOMPARE(frm.ColumnLabel(c)->x(), x);
        x += frm.ColumnLabel(c)->width();
      }
    }
    QCOMPARE(frm.width(), std::max(80, x));
    QVERIFY(frm.height() >= 20);
    QCOMPARE(frm.ColumnLabel(Col_Code)->Lines().size(), switches[4] == 1 ? 3 : 2);
  }

  void nothingToShowGivesTheSmallestWindow() {
    TFrmMain& frm = NewWindow();
    Mode().ShowHead = 0;
    for (auto& item : GetGlobal().ShowStockList().StockList) item->bVisible = false;
    frm.show();
    Settle();
    for (int c = 0; c < 4; ++c) QCOMPARE(Text(c), std::string());
    QCOMPARE(frm.width(), 80);
    QVERIFY(frm.height() >= 20);
  }

  // Both sources failed at the first show (codes and names with "--"), good answers came
  // with a later timer refresh: the window used to keep its first size with the rows drawn
  // clipped over each other.
  void lateQuotesGrowTheWindow() {
    TFrmMain& frm = NewWindow();
    const auto quotes = FSource->Quotes;
    FSource->Quotes.clear();
    frm.show();
    Settle();
    QCOMPARE(Text(Col_Price), std::string(" 当前价 <br> -- <br> -- "));
    const QSize waiting = frm.size();
    FSource->Quotes = quotes;
    frm.RefreshStock(false);  // what the refresh timer does
    Settle();
    QVERIFY(frm.width() > waiting.width());                     // "3050.12" is wider than "--"
    QCOMPARE(frm.height(), frm.ColumnLabel(Col_ZF)->height());  // header and two rows
    int right = 0;
    for (int c = 0; c < 4; ++c) {
      TQuoteLabel* l = frm.ColumnLabel(c);
      QCOMPARE(l->x(), c == 0 ? 1 : right);  // side by side, none over another
      QVERIFY(l->y() + l->height() <= frm.height());
      right = l->x() + l->width();
    }
    QVERIFY(frm.width() >= right);
    // A refresh that fails again keeps the rows, and the window its size.
    const QSize shown = frm.size();
    FSource->Quotes.clear();
    frm.RefreshStock(false);
    Settle();
    QCOMPARE(frm.size(), shown);
  }

  void unchangedQuotesAreNotAssignedAgain() {
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    const int before = frm.ColumnLabel(Col_Price)->TextAssignments();
    frm.RefreshStock(false);
    Settle();
    QCOMPARE(frm.ColumnLabel(Col_Price)->TextAssignments(), before);
    FSource->Quotes["sh000001"].Price = "3051.00";
    frm.RefreshStock(false);
    Settle();
    QCOMPARE(frm.ColumnLabel(Col_Price)->TextAssignments(), before + 1);
    QCOMPARE(frm.ColumnLabel(Col_Code)->TextAssignments(), 1 + 1);  // creation, first show
  }

  void timerRefreshesOnlyAfterTheIntervalInTradingHours() {
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    QCOMPARE(FSource->Fetches, 1);  // started at the manual tick count
    FClock->Ticks += 9'000;
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, 1);
    FClock->Ticks += 1'000;
    frm.Timer1Timer();
    Settle();
    QCOMPARE(FSource->Fetches, 2);
    FClock->Ticks += 60'000;
    FClock->Now.Hour = 12;  // lunch break after a first success
    frm.Timer1Timer();
    FClock->Now.Hour = 16;
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, 2);
  }

  // Fetches run on a worker thread: while one is in flight, a tick starts none and a layout
  // request is carried out at once and again with the result; the window stays responsive.
  void tickDuringAFetchIsSkipped() {
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    std::atomic<bool> entered{false}, release{false};
    FSource->DuringFetch = [&] {
      entered = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    FClock->Ticks += 60'000;
    frm.Timer1Timer();
    QTRY_VERIFY(entered.load());
    QVERIFY(frm.Refreshing());
    FClock->Ticks += 60'000;
    frm.Timer1Timer();  // skipped
    Mode().ShowName = 0;
    frm.RefreshStock(true);  // as the settings dialog would
    QVERIFY(!frm.ColumnLabel(Col_Name)->isVisible());
    QTest::qWait(20);  // events go on meanwhile
    release = true;
    Settle();
    FSource->DuringFetch = nullptr;
    // The refresh the skipped tick found due runs once the fetch in flight has ended (Timer1 is
    // armed for it at once), and only that one.
    QTRY_COMPARE(FSource->Fetches, 3);
    QTRY_VERIFY(!frm.Refreshing());
    QTest::qWait(50);
    QCOMPARE(FSource->Fetches, 3);
    QVERIFY(!frm.ColumnLabel(Col_Name)->isVisible());
  }

  // The window destroyed while its fetch waits on a source: the destruction waits for the
  // worker, the late result is dropped, nothing crashes.
  void closingWhileAFetchRunsEndsCleanly() {
    TFrmMain& frm = NewWindow();
    std::atomic<bool> entered{false}, release{false};
    FSource->DuringFetch = [&] {
      entered = true;
      while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    frm.show();
    QTRY_VERIFY(entered.load());
    std::thread releaser([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      release = true;
    });
    FFrm.reset();
    releaser.join();
    QTest::qWait(50);  // a result posted late would run here
    QCOMPARE(FSource->Fetches, 1);
  }

  // The daily read of the remote-info page runs in the background: the window starts in
  // quote mode and switches to the notice when the page announces a newer version.
  void noticeModeArrivesAfterTheStart() {
    const std::string page =
        "<p>###px4417.info###{\"NewSoftV\":\"9.9\",\"NewSoftUrl\":\"https://example.com/q\"}"
        "@@@px4417.info@@@\n" +
        NoticeStampLine(TNoticeStamp{"2027-01-04T08:00:00Z", "9.9"});
    const std::string signedPage =
        page + SignatureLine(TRT_Sign::PublicKey(kNoticeKey), TRT_Sign::Sign(kNoticeKey, page));
    FakeHttpServer server([signedPage](const FakeRequest&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return FakeResponse::Text(signedPage);
    });
    FRemoteInfoUrl = server.Url("/info");
    TFrmMain& frm = NewWindow();
    frm.show();
    QVERIFY(!frm.NoticeMode());
    QVERIFY(frm.ColumnLabel(Col_Code)->isVisible());
    QTRY_VERIFY(frm.NoticeMode());
    QVERIFY(TFrmMainTestAccess::NoticeLabel(frm)->isVisible());
    QCOMPARE(TFrmMainTestAccess::NoticeLabel(frm)->Text(), std::string("请下载安装最新版本"));
    QVERIFY(!frm.ColumnLabel(Col_Code)->isVisible());
    QCOMPARE(GetGlobal().SQLiteDB().GetSysConfigValueByKey("RemoteInfoDate", ""),
             TRTDate::GetCurDate());
    FRemoteInfoUrl.clear();
  }

  void firstRunPromptOpensTheSettingsForTheDefaultListOnly() {
    TFrmMain& frm = NewWindow();
    frm.show();
    QVERIFY(frm.FirstRunTimer()->isActive());
    QCOMPARE(frm.FirstRunTimer()->interval(), 400);
    QTRY_COMPARE(FConfigShown, 1);
    QVERIFY(!frm.FirstRunTimer()->isActive());
    cleanup();
    init();

    TFrmMain& other = NewWindow();
    auto extra = std::make_unique<TStockInfo>();
    extra->StockNum = "sh600519";
    GetGlobal().ShowStockList().StockList.push_back(std::move(extra));
    other.show();
    other.Timer2Timer();
    QCOMPARE(FConfigShown, 0);
  }

  void noticeModeShowsTheNoticeLineInsteadOfQuotes() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("LastDBV", "9.9"); });
    frm.show();
    Settle();
    QVERIFY(frm.NoticeMode());
    QVERIFY(TFrmMainTestAccess::NoticeLabel(frm)->isVisible());
    QCOMPARE(TFrmMainTestAccess::NoticeLabel(frm)->Text(), std::string("请下载安装最新版本"));
    QCOMPARE(TFrmMainTestAccess::NoticeLabel(frm)->font().pointSize(),
             20);  // font size 15 is drawn at 20
    QCOMPARE(TFrmMainTestAccess::NoticeLabel(frm)->pos(), QPoint(1, 0));
    for (int c = 0; c < 4; ++c) QVERIFY(!frm.ColumnLabel(c)->isVisible());
    QCOMPARE(frm.width(), std::max(80, 1 + TFrmMainTestAccess::NoticeLabel(frm)->width()));
    QCOMPARE(frm.height(), std::max(20, TFrmMainTestAccess::NoticeLabel(frm)->height()));
    const int fetches = FSource->Fetches;
    FClock->Ticks += 60'000;
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, fetches);
  }

  // The window follows the mouse itself (it places itself against the screen's edges), also
  // on Windows, whose own move loop events sent to a widget would not start.
  void draggingAColumnMovesTheWindow() {
    TFrmMain& frm = NewWindow();
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    const QPoint start = frm.pos();
    QWidget* label = frm.ColumnLabel(Col_Name);
    QTest::mousePress(label, Qt::LeftButton, {}, QPoint(5, 5));
    QMouseEvent move(QEvent::MouseMove, QPointF(35, 25), label->mapToGlobal(QPointF(35, 25)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(label, &move);
    QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(35, 25));
    QCOMPARE(frm.pos(), start + QPoint(30, 20));
    QVERIFY(FOpened.empty());
  }

  void clickOnTheNoticeOpensTheDownloadAddress() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("LastDBV", "9.9"); });
    frm.show();
    Settle();
    QVERIFY(frm.NoticeMode());
    QTest::mouseClick(TFrmMainTestAccess::NoticeLabel(frm), Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(FOpened.empty());  // no address announced: nothing to open
    GetGlobal().WarningInfo().RemoteInfo.NewSoftUrl = "https://example.com/quovix";
    QTest::mouseClick(TFrmMainTestAccess::NoticeLabel(frm), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(FOpened, std::vector<std::string>{"https://example.com/quovix"});
    QTest::mouseClick(TFrmMainTestAccess::NoticeLabel(frm), Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(FOpened.size(), size_t(1));
  }

  void hotkeyClosesOnlyForTheStoredKeyAndStoresThePosition() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("PX2024SYSHotKey1", "118"); });
    frm.show();
    QCOMPARE(FHotkeys.Registered, std::vector<uint32_t>{118});
    frm.move(234, 345);
    TFrmMainTestAccess::WMHotKey(frm, 113);
    QVERIFY(FTerminated.empty());
    TFrmMainTestAccess::WMHotKey(frm, 118);
    QCOMPARE(FTerminated, std::vector<int>{0});
    TSQLiteDB& db = GetGlobal().SQLiteDB();
    QCOMPARE(db.GetSysConfigValueByKey("MainForm_Left", ""), std::string("234"));
    QCOMPARE(db.GetSysConfigValueByKey("MainForm_Top", ""), std::string("345"));
    QVERIFY(FHotkeys.Unregistered >= 1);
  }

  // A store that cannot be written at close (read-only folder, full disk): one error box with
  // the reason, and the program still ends with exit code 0. SQLite cannot create its journal
  // where a folder of that name stands, which fails the write even for root.
  void closeWithAnUnwritableStoreShowsOneErrorAndEndsNormally() {
    TRecordingMessages messages;
    TFrmMain& frm = NewWindow();
    frm.show();
    frm.move(frm.x() + 7, frm.y() + 5);  // a position to store
    const std::string journal = GetGlobal().DatabasePath() + "-journal";
    QVERIFY(QDir().mkpath(QString::fromStdString(journal)));
    QDir folder(QFileInfo(QString::fromStdString(journal)).path());
    QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    {
      TMessageHandlerOverride recording(&messages);
      frm.close();
    }
    QFile::setPermissions(folder.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QCOMPARE(FTerminated, std::vector<int>{0});
    QCOMPARE(messages.Shown.size(), size_t(1));
    QCOMPARE(messages.Shown[0].second, MES_ERROR);
    QVERIFY2(messages.Shown[0].first.rfind("设置未能保存（窗口位置）：", 0) == 0 &&
                 messages.Shown[0].first.size() > std::string("设置未能保存（窗口位置）：").size(),
             messages.Shown[0].first.c_str());
  }

  void storedHotkeyZeroOrGarbage() {
    NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("PX2024SYSHotKey1", "0"); }).show();
    QVERIFY(FHotkeys.Registered.empty());
    cleanup();
    init();
    NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("PX2024SYSHotKey1", "F2"); }).show();
    QCOMPARE(FHotkeys.Registered, std::vector<uint32_t>{113});
  }

  // A fired alert shows the tip and is sent as a notification; while the window is hidden
  // (where it fetches only because an alert is set) only the notification goes out. The
  // entry's name carries the mark.
  void firedAlertsTipAndNotifyButOnlyNotifyWhenHidden() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      TPriceAlert a;
      a.StockNum = "sh000001";
      a.Upper = 3000;
      SavePriceAlert(db, a);
    });
    std::vector<std::string> sent;
    frm.PriceAlertPresenter().SetNotifier(std::make_unique<TRecordingNotifier>(sent));
    frm.show();  // the first refresh of the day finds the price beyond the limit
    Settle();
    const std::string up = "上证指数 3050.12 突破上限 3000.00";
    const std::string summary = std::string(kPriceAlertSummary) + "|";
    QCOMPARE(sent, std::vector<std::string>{summary + up});
    QVERIFY(TipTexts().contains(QString::fromStdString(up)));
    QVERIFY(Text(Col_Name).find(std::string("上证指数") + kAlertMark) != std::string::npos);
    QVERIFY(Text(Col_Name).find(std::string("深证成指") + kAlertMark) == std::string::npos);
    // The mark's tooltip says which alert fired when (on Shanghai's clock); the other row has
    // none of its own.
    const std::vector<std::string> markTips = frm.ColumnLabel(Col_Name)->LineTips();
    QCOMPARE(markTips.size(), size_t(3));
    QCOMPARE(markTips[1], "10:00:00 " + up);
    QCOMPARE(markTips[2], std::string());
    // The list "今日提醒" shows it.
    frm.ShowTodayAlerts();
    TFrm_TodayAlerts* today = TFrm_TodayAlerts::Instance();
    QVERIFY(today != nullptr);
    QCOMPARE(today->AlertList()->count(), 1);
    QCOMPARE(today->AlertList()->item(0)->text(), QString::fromStdString("10:00:00  " + up));

    // Hidden by the show/hide action, the window still fetches for its alerts.
    frm.SetQuotesHidden(true);
    TPriceAlert b;
    b.StockNum = "sz399001";
    b.Lower = 10000;
    GetGlobal().PriceAlerts().Set(GetGlobal().SQLiteDB(), b);
    frm.RefreshStock(false);
    Settle();
    const std::string down = "深证成指 9532.77 跌破下限 10000.00";
    QCOMPARE(sent, (std::vector<std::string>{summary + up, summary + down}));
    QVERIFY(!TipTexts().contains(QString::fromStdString(down)));
    // The open list takes the new alert at once.
    QCOMPARE(today->AlertList()->count(), 2);
    QCOMPARE(today->AlertList()->item(1)->text(), QString::fromStdString("10:00:00  " + down));
    today->close();

    // A restart on the same market day lists both again; one on the next day none.
    for (const bool nextDay : {false, true}) {
      if (nextDay) FClock->Now = TLocalTime{2024, 3, 19, 9, 0, 0, 0, 2};
      NewWindow().ShowTodayAlerts();
      TFrm_TodayAlerts* again = TFrm_TodayAlerts::Instance();
      QVERIFY(again != nullptr);
      QCOMPARE(
          again->AlertList()->item(again->AlertList()->count() - 1)->text(),
          nextDay ? QStringLiteral("今日暂无提醒") : QString::fromStdString("10:00:00  " + down));
      QCOMPARE(again->AlertList()->count(), nextDay ? 1 : 2);
      again->close();
    }
  }

  // The show/hide key hides the window and fetches nothing while hidden, neither on the timer
  // nor for a settings change; pressed again it shows the window where it was and fetches.
  void showHideKeyHidesAndShows() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("PX2024SYSHotKey2", "3:81"); });
    auto key = std::make_unique<TPressableHotkey>();
    TPressableHotkey* k = key.get();
    frm.SetShowHideHotkey(std::move(key));
    frm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frm));
    Settle();
    QCOMPARE(k->Registered, std::vector<uint32_t>{3081});
    QCOMPARE(FHotkeys.Registered, std::vector<uint32_t>{113});  // the close key stays F2
    QCOMPARE(FSource->Fetches, 1);
    frm.move(300, 200);

    k->Press(81);
    QVERIFY(frm.QuotesHidden());
    QVERIFY(!frm.isVisible());
    FClock->Ticks += 60'000;
    frm.Timer1Timer();
    frm.RefreshStock(true);
    QCOMPARE(FSource->Fetches, 1);
    QVERIFY(FTerminated.empty());

    k->Press(81);
    Settle();
    QVERIFY(!frm.QuotesHidden());
    QVERIFY(frm.isVisible());
    QCOMPARE(frm.pos(), QPoint(300, 200));
    QCOMPARE(FSource->Fetches, 2);
    frm.ToggleQuotesHidden();
    frm.ToggleQuotesHidden();
    Settle();
    QCOMPARE(FSource->Fetches, 3);

    // A key held by another program: the window says so and keeps no key.
    k->Available = false;
    QVERIFY(!TFrmMainTestAccess::G_RegisterShowHideKey(frm, 2, 0x57));
    QVERIFY(!frm.KeyTaken(TSetting::ShowHideKey));
    QVERIFY(TFrmMainTestAccess::G_RegisterShowHideKey(frm, 0, 0));
    QVERIFY(!!frm.KeyTaken(TSetting::ShowHideKey));
  }

  // On an exchange holiday the first show fetches once, the timer sends nothing, and the
  // last quotes are dimmed with the closed state in the tooltip; the next trading day
  // refreshes again.
  void holidayFetchesNothingAndDims() {
    FClock->Now = TLocalTime{2026, 10, 5, 10, 0, 7, 0, 1};  // National Day holiday, Monday
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    QCOMPARE(FSource->Fetches, 1);
    for (int i = 0; i < 5; ++i) {
      FClock->Ticks += 60'000;
      frm.Timer1Timer();
    }
    QCOMPARE(FSource->Fetches, 1);
    QVERIFY(frm.ColumnLabel(Col_Price)->Dimmed());
    QCOMPARE(frm.toolTip(), QStringLiteral("A股 休市 · 更新于 10-05 10:00:07"));

    FClock->Now = TLocalTime{2026, 10, 8, 10, 0, 0, 0, 4};  // the Thursday after
    FClock->Ticks += 60'000;
    frm.Timer1Timer();
    Settle();
    QCOMPARE(FSource->Fetches, 2);
    QVERIFY(!frm.ColumnLabel(Col_Price)->Dimmed());
    QCOMPARE(frm.toolTip(), QStringLiteral("A股 交易中 · 更新于 10-08 10:00:00"));

    FClock->Now.Hour = 12;  // the lunch break: dimmed, still updated at 10:00
    frm.Timer1Timer();
    QVERIFY(frm.ColumnLabel(Col_Name)->Dimmed());
    QCOMPARE(frm.toolTip(), QStringLiteral("A股 午休 · 更新于 10-08 10:00:00"));
  }

  // A day of a year the A-share calendar does not list: the tooltip says so once, below the
  // market's state, and keeps saying it on later ticks.
  void yearPastTheCalendarIsNamedInTheTooltip() {
    FClock->Now = TLocalTime{2027, 1, 4, 10, 0, 0, 0, 1};  // Monday
    TFrmMain& frm = NewWindow();
    frm.show();
    Settle();
    const QString line = QStringLiteral("\n2027 年节假日未收录，按行情时间判断");
    QVERIFY2(frm.toolTip().startsWith(QStringLiteral("A股 ")), qPrintable(frm.toolTip()));
    QCOMPARE(frm.toolTip().count(line), 1);
    FClock->Ticks += 60'000;
    frm.Timer1Timer();
    Settle();
    QCOMPARE(frm.toolTip().count(line), 1);
  }

  // A list of three markets, each on its own exchange's clock: the first show fetches every
  // entry; then a refresh fetches only the entries of the markets that trade, a closed
  // market's row is dimmed, and nothing is sent while every market is closed.
  void eachMarketRefreshesOnItsOwnClock() {
    TFrmMain& frm = NewWindow();
    TShowStockList& list = GetGlobal().ShowStockList();
    list.StockList.clear();
    for (const char* code : {"sh600519", "hk00700", "usAAPL"}) {
      auto item = std::make_unique<TStockInfo>();
      item->StockNum = code;
      item->bVisible = true;
      list.StockList.push_back(std::move(item));
    }
    FSource->Quotes = {{"sh600519", {"贵州茅台", "1342.25", "0.52"}},
                       {"hk00700", {"腾讯控股", "612.500", "-1.05"}},
                       {"usAAPL", {"苹果", "231.50", "1.20"}}};
    const std::vector<std::string> all{"sh600519", "hk00700", "usAAPL"};
    // Tuesday 2026-01-13 02:00 UTC: 10:00 in Shanghai and Hong Kong, Monday 21:00 in New York.
    FClock->Unix = int64_t{1768269600} * 1000;
    frm.show();
    Settle();
    QCOMPARE(FSource->LastCodes, all);
    QCOMPARE(Text(Col_Code), std::string(" 代码 <br> 600519 <br> 00700 <br> AAPL "));
    QCOMPARE(frm.ColumnLabel(Col_Name)->DimmedLines(),
             (std::vector<bool>{false, false, false, true}));
    QVERIFY(
        frm.toolTip().startsWith(QStringLiteral("A股 交易中 · 港股 交易中 · 美股 休市 · 更新于")));

    auto tick = [&](int64_t unixSec) {
      FClock->Unix = unixSec * 1000;
      FClock->Ticks += 60'000;
      frm.Timer1Timer();
      Settle();
    };
    tick(1768269660);
    QCOMPARE(FSource->Fetches, 2);
    QCOMPARE(FSource->LastCodes, (std::vector<std::string>{"sh600519", "hk00700"}));
    QCOMPARE(Text(Col_Price), std::string(" 当前价 <br> 1342.25 <br> 612.500 <br> 231.50 "));

    tick(1768316400);  // 10:00 in New York, 23:00 in Shanghai
    QCOMPARE(FSource->Fetches, 3);
    QCOMPARE(FSource->LastCodes, (std::vector<std::string>{"usAAPL"}));
    QCOMPARE(frm.ColumnLabel(Col_Price)->DimmedLines(),
             (std::vector<bool>{false, true, true, false}));
    QVERIFY(frm.toolTip().startsWith(QStringLiteral("A股 休市 · 港股 休市 · 美股 交易中")));

    tick(1768345200);  // 18:00 in New York, Wednesday 07:00 in Shanghai: all closed
    tick(1768345260);
    QCOMPARE(FSource->Fetches, 3);
    QVERIFY(frm.ColumnLabel(Col_Code)->Dimmed());
  }

  // Colours on: price and change of each row take the colour of the change's sign.
  void upDownColorsColourPriceAndChange() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) {
      db.UpdateSysValue(kShowModeKey, R"({"ShowCode":1,"ShowName":1,"ShowPrice":1,"ShowZF":1,
        "ShowHead":1,"FontSize":15,"AlphaBlendValue":255,"RefreshTime":10,"UpDownColor":2})");
    });
    frm.show();
    Settle();
    // The header line, then 000001 (-0.39) and 399001 (1.05); green for a rise here.
    const std::vector<uint32_t> colors{0, kUpDownRed, kUpDownGreen};
    QCOMPARE(frm.ColumnLabel(Col_Price)->LineColors(), colors);
    QCOMPARE(frm.ColumnLabel(Col_ZF)->LineColors(), colors);
    QVERIFY(frm.ColumnLabel(Col_Name)->LineColors().empty());
    Mode().UpDownColor = UpDown_None;
    frm.RefreshStock(false);
    Settle();
    QVERIFY(frm.ColumnLabel(Col_Price)->LineColors().empty());
  }
};

QTEST_MAIN(QuoteWindowTest)
#include "QuoteWindowTest.moc"
