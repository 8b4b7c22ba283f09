// The quote window on the offscreen platform, with its context on a private data folder, a
// scripted quote source, a manual clock and recording window and hotkey services.
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "app/FrmMain.h"
#include "app/Global.h"
#include "app/QuoteLabel.h"
#include "app/QuoteView.h"
#include "app/ShowMode.h"
#include "app/WarningInfo.h"
#include "db/SQLiteDB.h"
#include "platform/GlobalHotkey.h"
#include "platform/WindowService.h"
#include "quotes/BaseAPI.h"
#include "quotes/CurStockAPI.h"
#include "rt/Clock.h"
#include "tests/support/TestClock.h"
#include "tests/ui/ScriptedQuoteSource.h"

namespace {

struct TWindowLog {
  std::vector<int> Opacity;
  std::vector<bool> Topmost;
  std::string ClassName;
};

class TFakeWindows : public IWindowService {
 public:
  explicit TFakeWindows(TWindowLog& log) : FLog(log) {}
  void SetWindowClass(QWidget*, const std::string& c) override { FLog.ClassName = c; }
  void HideFromTaskbar(QWidget*) override {}
  void SetTopmost(QWidget*, bool on) override { FLog.Topmost.push_back(on); }
  void SetOpacity(QWidget*, int alpha) override { FLog.Opacity.push_back(alpha); }
  QRect WorkArea() override { return {0, 0, 1280, 800}; }

 private:
  TWindowLog& FLog;
};

struct THotkeyLog {
  std::vector<uint32_t> Registered;
  int Unregistered = 0;
};

class TFakeHotkey : public IGlobalHotkey {
 public:
  explicit TFakeHotkey(THotkeyLog& log) : FLog(log) {}
  bool Register(uint32_t, uint32_t vk) override {
    FLog.Registered.push_back(vk);
    return true;
  }
  void Unregister() override { ++FLog.Unregistered; }
  void SetHandler(Handler) override {}

 private:
  THotkeyLog& FLog;
};

}  // namespace

class QuoteWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<QTemporaryDir> FDir;
  std::shared_ptr<TManualClock> FClock;
  TScriptedSource* FSource = nullptr;
  TWindowLog FWindows;
  THotkeyLog FHotkeys;
  std::vector<int> FTerminated;
  int FConfigShown = 0;
  std::vector<std::string> FOpened;
  std::unique_ptr<TFrmMain> FFrm;

  // A context on the test's folder; store() may write configuration values first.
  TGlobal& NewContext(const std::function<void(TSQLiteDB&)>& store = nullptr) {
    TGlobalOptions o;
    o.DataDir = FDir->path().toStdString();
    o.DbPassword = "Window7Test";
    o.MakeCurStockAPI = [this] { return MakeScriptedChain(FSource); };
    if (store) {
      // Written through a first context, read afresh by the one the window gets.
      SetGlobal(std::make_unique<TGlobal>(o));
      store(GetGlobal().SQLiteDB());
    }
    SetGlobal(std::make_unique<TGlobal>(o));
    return GetGlobal();
  }

  TFrmMain& NewWindow(const std::function<void(TSQLiteDB&)>& store = nullptr) {
    TGlobal& g = NewContext(store);
    FFrm = std::make_unique<TFrmMain>(g, std::make_unique<TFakeWindows>(FWindows),
                                      std::make_unique<TFakeHotkey>(FHotkeys));
    g.CurStockAPI();  // the scripted source exists from here on
    return *FFrm;
  }

  TShowMode& Mode() { return *GetGlobal().ShowMode(); }
  std::string Text(int column) { return FFrm->ColumnLabel(column)->Text(); }

 private slots:
  void initTestCase() {
    TFrmMain::SetTerminateHandler([this](int code) { FTerminated.push_back(code); });
    TFrmMain::SetOpenUrlHandler([this](const std::string& url) { FOpened.push_back(url); });
    TFrmMain::SetShowConfigHandler([this] { ++FConfigShown; });
  }

  void init() {
    FDir = std::make_unique<QTemporaryDir>();
    FClock = std::make_shared<TManualClock>();
    FClock->Now = TLocalTime{2024, 3, 18, 10, 0, 0, 0, 1};
    FClock->Ticks = 1'000'000;
    TRTClock::SetInstance(FClock);
    FWindows = {};
    FHotkeys = {};
    FTerminated.clear();
    FConfigShown = 0;
    FOpened.clear();
  }

  void cleanup() {
    FFrm.reset();
    SetGlobal(nullptr);
    TRTClock::SetInstance(nullptr);
  }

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
    QVERIFY(frm.TopmostItem()->isChecked());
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
    FSource->Quotes.clear();  // every fetch fails
    frm.show();
    for (int c = 0; c < 4; ++c) QCOMPARE(Text(c), std::string());
    QCOMPARE(frm.width(), 80);
    QVERIFY(frm.height() >= 20);
  }

  void unchangedQuotesAreNotAssignedAgain() {
    TFrmMain& frm = NewWindow();
    frm.show();
    const int before = frm.ColumnLabel(Col_Price)->TextAssignments();
    frm.RefreshStock(false);
    QCOMPARE(frm.ColumnLabel(Col_Price)->TextAssignments(), before);
    FSource->Quotes["sh000001"].Price = "3051.00";
    frm.RefreshStock(false);
    QCOMPARE(frm.ColumnLabel(Col_Price)->TextAssignments(), before + 1);
    QCOMPARE(frm.ColumnLabel(Col_Code)->TextAssignments(), 1 + 1);  // creation, first show
  }

  void timerRefreshesOnlyAfterTheIntervalInTradingHours() {
    TFrmMain& frm = NewWindow();
    frm.show();
    QCOMPARE(FSource->Fetches, 1);  // LastGetTime is now the manual tick count
    FClock->Ticks += 9'999;
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, 1);
    FClock->Ticks += 1;
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, 2);
    FClock->Ticks += 60'000;
    FClock->Now.Hour = 12;  // lunch break after a first success
    frm.Timer1Timer();
    FClock->Now.Hour = 16;
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, 2);
  }

  // A refresh asked for while one is waiting on a quote source (which serves events during
  // its wait) is refused; a layout request made meanwhile runs when the first one ends.
  void refreshDuringAWaitingRefreshIsRefused() {
    TFrmMain& frm = NewWindow();
    frm.show();
    const int fetches = FSource->Fetches;
    bool nestedRan = false;
    FSource->DuringFetch = [&] {
      nestedRan = true;
      QVERIFY(frm.Refreshing());
      Mode().ShowName = 0;
      frm.RefreshStock(true);   // as the settings dialog would during the wait
      frm.RefreshStock(false);  // as a timer tick would
    };
    frm.RefreshStock(false);
    FSource->DuringFetch = nullptr;
    QVERIFY(nestedRan);
    QCOMPARE(FSource->Fetches, fetches + 1);
    QVERIFY(!frm.Refreshing());
    QVERIFY(!frm.ColumnLabel(Col_Name)->isVisible());  // the layout request was carried out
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
    QVERIFY(frm.NoticeMode());
    QVERIFY(frm.NoticeLabel()->isVisible());
    QCOMPARE(frm.NoticeLabel()->Text(), std::string("请下载安装最新版本"));
    QCOMPARE(frm.NoticeLabel()->font().pointSize(), 20);  // font size 15 is drawn at 20
    QCOMPARE(frm.NoticeLabel()->pos(), QPoint(1, 0));
    for (int c = 0; c < 4; ++c) QVERIFY(!frm.ColumnLabel(c)->isVisible());
    QCOMPARE(frm.width(), std::max(80, 1 + frm.NoticeLabel()->width()));
    QCOMPARE(frm.height(), std::max(20, frm.NoticeLabel()->height()));
    const int fetches = FSource->Fetches;
    FClock->Ticks += 60'000;
    frm.Timer1Timer();
    QCOMPARE(FSource->Fetches, fetches);
  }

  // Without a window manager that moves windows, the window follows the mouse.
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
    QVERIFY(frm.NoticeMode());
    QTest::mouseClick(frm.NoticeLabel(), Qt::LeftButton, {}, QPoint(3, 3));
    QVERIFY(FOpened.empty());  // no address announced: nothing to open
    GetGlobal().WarningInfo().RemoteInfo.NewSoftUrl = "https://example.com/quovix";
    QTest::mouseClick(frm.NoticeLabel(), Qt::LeftButton, {}, QPoint(3, 3));
    QCOMPARE(FOpened, std::vector<std::string>{"https://example.com/quovix"});
    QTest::mouseClick(frm.NoticeLabel(), Qt::RightButton, {}, QPoint(3, 3));
    QCOMPARE(FOpened.size(), size_t(1));
  }

  void hotkeyClosesOnlyForTheStoredKeyAndStoresThePosition() {
    TFrmMain& frm = NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("PX2024SYSHotKey1", "118"); });
    frm.show();
    QCOMPARE(FHotkeys.Registered, std::vector<uint32_t>{118});
    frm.move(234, 345);
    frm.WMHotKey(113);
    QVERIFY(FTerminated.empty());
    frm.WMHotKey(118);
    QCOMPARE(FTerminated, std::vector<int>{0});
    TSQLiteDB& db = GetGlobal().SQLiteDB();
    QCOMPARE(db.GetSysConfigValueByKey("MainForm_Left", ""), std::string("234"));
    QCOMPARE(db.GetSysConfigValueByKey("MainForm_Top", ""), std::string("345"));
    QVERIFY(FHotkeys.Unregistered >= 1);
  }

  void storedHotkeyZeroOrGarbage() {
    NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("PX2024SYSHotKey1", "0"); }).show();
    QVERIFY(FHotkeys.Registered.empty());
    cleanup();
    init();
    NewWindow([](TSQLiteDB& db) { db.UpdateSysValue("PX2024SYSHotKey1", "F2"); }).show();
    QCOMPARE(FHotkeys.Registered, std::vector<uint32_t>{113});
  }

  void menuItemsInOrder() {
    TFrmMain& frm = NewWindow();
    frm.show();
    QList<QAction*> items = frm.PopupMenu()->actions();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->text(), QStringLiteral("置顶"));
    QCOMPARE(items[1]->text(), QStringLiteral("设置"));
    QCOMPARE(items[2]->text(), QStringLiteral("关闭"));
    items[0]->trigger();
    QVERIFY(!items[0]->isChecked());
    QCOMPARE(FWindows.Topmost.back(), false);
    items[1]->trigger();
    QCOMPARE(FConfigShown, 1);
    items[2]->trigger();
    QCOMPARE(FTerminated, std::vector<int>{0});
  }
};

QTEST_MAIN(QuoteWindowTest)
#include "QuoteWindowTest.moc"
