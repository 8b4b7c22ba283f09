// The quote window's discretion, through a scripted screen-privacy service: it hides while a
// full-screen window is in front and comes back after, the show/hide key still decides, the
// hide hours are judged on the A-shares' clock, and the window, its chart and its tooltips
// (not the dialogs) are kept out of captures while that setting is on; the low-key look is
// grey and codes can show without names.
#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "db/SQLiteDB.h"
#include "model/AppSettings.h"
#include "model/Global.h"
#include "model/QuoteView.h"
#include "model/ShowMode.h"
#include "platform/ScreenPrivacy.h"
#include "quotes/StockInfo.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "tests/support/TestClock.h"
#include "tests/window/QuoteWindowFakes.h"
#include "tests/window/ScriptedQuoteSource.h"
#include "window/FrmMain.h"
#include "window/QuoteLabel.h"

namespace {

struct TPrivacyLog {
  bool FullScreen = false;
  int Asked = 0;
  bool CanWatch = false;
  std::function<void()> Changed;                       // what a watching desktop calls
  std::vector<std::pair<uintptr_t, bool>> Exclusions;  // window, exclude
};

class TScriptedPrivacy : public IScreenPrivacy {
 public:
  explicit TScriptedPrivacy(TPrivacyLog& log) : FLog(log) {}
  bool FullScreenInFront() override {
    ++FLog.Asked;
    return FLog.FullScreen;
  }
  // Tells of full screens itself only when the log says the desktop can.
  bool WatchFullScreen(const std::function<void()>& changed) override {
    if (!FLog.CanWatch) return false;
    FLog.Changed = changed;
    return true;
  }
  TCaptureExclusion ExcludeFromCapture(uintptr_t window, bool exclude) override {
    FLog.Exclusions.emplace_back(window, exclude);
    return exclude ? TCaptureExclusion::Excluded : TCaptureExclusion::Captured;
  }

 private:
  TPrivacyLog& FLog;
};

}  // namespace

class DiscreetWindowTest : public QObject, TQuoteWindowFixture {
  Q_OBJECT

  TPrivacyLog FPrivacy;

  TFrmMain& Shown(const std::function<void(TSQLiteDB&)>& store = nullptr) {
    FPrivacy = {};
    TFrmMain& frm = NewWindow(store);
    frm.SetScreenPrivacy(std::make_unique<TScriptedPrivacy>(FPrivacy));
    frm.show();
    Settle();
    return frm;
  }

  bool Excluded(const QWidget& w) const {
    const uintptr_t id = static_cast<uintptr_t>(w.winId());
    bool excluded = false;
    for (const auto& [window, exclude] : FPrivacy.Exclusions)
      if (window == id) excluded = exclude;
    return excluded;
  }

 private slots:
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  void fullScreenHidesTheWindowUntilItGoes() {
    TFrmMain& frm = Shown();
    QVERIFY(frm.AutoHideTimer() != nullptr && frm.AutoHideTimer()->isActive());
    QCOMPARE(frm.AutoHideTimer()->interval(), 1000);
    FPrivacy.FullScreen = true;
    frm.CheckAutoHide();
    QVERIFY(!frm.isVisible());
    QVERIFY(frm.QuotesHidden());
    FPrivacy.FullScreen = false;
    frm.CheckAutoHide();
    QVERIFY(frm.isVisible());
    QVERIFY(!frm.QuotesHidden());

    // Switched off: a full-screen window leaves it alone.
    frm.Settings().SetBool(TSetting::HideOnFullScreen, false);
    FPrivacy.FullScreen = true;
    frm.CheckAutoHide();
    QVERIFY(frm.isVisible());
  }

  // The full-screen question is asked every second only while its answer could matter: while
  // a shown market trades or breaks for lunch, or while a full screen holds the window hidden;
  // where the desktop tells of full screens itself, never.
  void fullScreenIsAskedOnlyWhileItMatters() {
    TFrmMain& frm = Shown();  // Monday 10:00 in Shanghai: the A-shares trade
    QVERIFY(frm.AutoHideTimer()->isActive());
    FClock->Unix = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 12, 0, 0, 0, 1});  // lunch
    frm.Timer1Timer();
    QVERIFY(frm.AutoHideTimer()->isActive());
    FClock->Unix = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 15, 30, 0, 0, 1});  // closed
    frm.Timer1Timer();
    QVERIFY(!frm.AutoHideTimer()->isActive());
    // Hidden by a full screen that began in the session: asked until it goes, even closed.
    FClock->Unix = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 14, 59, 0, 0, 1});
    frm.Timer1Timer();
    FPrivacy.FullScreen = true;
    frm.CheckAutoHide();
    QVERIFY(!frm.isVisible());
    FClock->Unix = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, 15, 30, 0, 0, 1});
    frm.Timer1Timer();
    QVERIFY(frm.AutoHideTimer()->isActive());
    FPrivacy.FullScreen = false;
    frm.CheckAutoHide();
    QVERIFY(frm.isVisible());
    QVERIFY(!frm.AutoHideTimer()->isActive());
    // Timer1 judges the hide hours without asking the desktop again.
    const int asked = FPrivacy.Asked;
    frm.Timer1Timer();
    QCOMPARE(FPrivacy.Asked, asked);
  }

  void aDesktopThatTellsIsNeverAsked() {
    TFrmMain& frm = Shown();
    FPrivacy.CanWatch = true;
    QVERIFY(frm.AutoHideTimer()->isActive());  // asked until the watch begins
    frm.WatchFullScreen();
    QVERIFY(!frm.AutoHideTimer()->isActive());
    QVERIFY(FPrivacy.Changed);
    FPrivacy.FullScreen = true;
    FPrivacy.Changed();
    QVERIFY(!frm.isVisible());
    QVERIFY(!frm.AutoHideTimer()->isActive());
    FPrivacy.FullScreen = false;
    FPrivacy.Changed();
    QVERIFY(frm.isVisible());
  }

  // The show/hide key shows the window over a full-screen program until that one goes; the
  // next full screen hides it again. A window the user hid stays hidden after the full screen.
  void theShowHideKeyStillDecides() {
    TFrmMain& frm = Shown();
    FPrivacy.FullScreen = true;
    frm.CheckAutoHide();
    QVERIFY(!frm.isVisible());
    frm.ToggleQuotesHidden();
    QVERIFY(frm.isVisible());
    frm.CheckAutoHide();
    QVERIFY(frm.isVisible());
    FPrivacy.FullScreen = false;
    frm.CheckAutoHide();
    FPrivacy.FullScreen = true;
    frm.CheckAutoHide();
    QVERIFY(!frm.isVisible());

    FPrivacy.FullScreen = false;
    frm.CheckAutoHide();
    frm.ToggleQuotesHidden();  // the user hides it
    FPrivacy.FullScreen = true;
    frm.CheckAutoHide();
    FPrivacy.FullScreen = false;
    frm.CheckAutoHide();
    QVERIFY(!frm.isVisible());
    frm.ToggleQuotesHidden();
    QVERIFY(frm.isVisible());
  }

  // 12:00-13:00 on the A-shares' clock; the machine's clock says 04:00 (UTC) all along.
  void theHideHoursFollowTheMarketsClock() {
    TFrmMain& frm = Shown([](TSQLiteDB& db) {
      db.UpdateSysValue(kHideByScheduleKey, "1");
      db.UpdateSysValue(kHideFromKey, "720");
      db.UpdateSysValue(kHideToKey, "780");
    });
    FClock->Now = TLocalTime{2024, 3, 18, 4, 30, 0, 0, 1};
    struct TCase {
      int Hour, Min;
      bool Hidden;
    };
    for (const TCase& c : {TCase{11, 59, false}, TCase{12, 0, true}, TCase{12, 59, true},
                           TCase{13, 0, false}, TCase{12, 30, true}}) {
      FClock->Unix = ShanghaiWallToUnixMs(TLocalTime{2024, 3, 18, c.Hour, c.Min, 0, 0, 1});
      frm.CheckAutoHide();
      QVERIFY2(frm.isVisible() != c.Hidden,
               qPrintable(QStringLiteral("%1:%2").arg(c.Hour).arg(c.Min)));
    }
    // Switched off inside the hours: the window comes back at once.
    frm.Settings().SetBool(TSetting::HideBySchedule, false);
    QVERIFY(frm.isVisible());
  }

  // The low-key look: the window as drawn has no red or green pixel (nor any other colour),
  // though the up/down colours are chosen; switched off, they are back.
  void theLowKeyLookIsGrey() {
    TFrmMain& frm = Shown([](TSQLiteDB& db) {
      TShowMode mode = TShowMode::Default();
      mode.UpDownColor = UpDown_RedUp;
      db.UpdateSysValue(kShowModeKey, mode.toJson());
    });
    FSource->Quotes["sh000001"] = {"上证指数", "3000.00", "1.20"};
    FSource->Quotes["sz399001"] = {"深证成指", "9000.00", "-0.80"};
    frm.RefreshStock(false);
    Settle();
    // Pixels of a hue: red, green or any colour that is not a grey.
    auto colouredPixels = [&frm] {
      const QImage image = frm.grab().toImage();
      int n = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          const uint32_t rgb = c.rgb() & 0xFFFFFF;
          if (rgb == kUpDownRed || rgb == kUpDownGreen ||
              std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) >
                  40)
            ++n;
        }
      return n;
    };
    QVERIFY(colouredPixels() > 0);
    frm.Settings().SetBool(TSetting::LowKey, true);
    QCOMPARE(colouredPixels(), 0);
    // Grey, but readable on the background.
    const uint32_t background = frm.palette().color(frm.backgroundRole()).rgb() & 0xFFFFFF;
    const uint32_t text = frm.ColumnLabel(Col_Name)->LineColor(1).rgb() & 0xFFFFFF;
    QVERIFY(ContrastRatio(text, background) >= kMinDimContrast);
    QVERIFY(text != (frm.palette().color(QPalette::WindowText).rgb() & 0xFFFFFF));
    frm.Settings().SetBool(TSetting::LowKey, false);
    QVERIFY(colouredPixels() > 0);
  }

  // Codes without names: the name column keeps the aliases the user gave and nothing else.
  void namesHiddenLeaveTheAliases() {
    TFrmMain& frm = Shown();
    GetGlobal().ShowStockList().GetStockInfoItem("sz399001")->StockCustomName = "深成";
    frm.Settings().SetBool(TSetting::HideNames, true);
    Settle();
    const QStringList names = frm.ColumnLabel(Col_Name)->Lines();
    QCOMPARE(names.size(), 3);  // the header and two rows
    QCOMPARE(names[1].trimmed(), QString());
    QCOMPARE(names[2].trimmed(), QStringLiteral("深成"));
    QVERIFY(frm.ColumnLabel(Col_Code)->Lines()[1].contains(QStringLiteral("000001")));
    frm.Settings().SetBool(TSetting::HideNames, false);
    Settle();
    QVERIFY(!frm.ColumnLabel(Col_Name)->Lines()[1].trimmed().isEmpty());
  }

  void theWindowItsToolWindowsAndTipsStayOutOfCaptures() {
    TFrmMain& frm = Shown();
    QVERIFY(Excluded(frm));
    QWidget chart(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    chart.show();
    QWidget tip(nullptr, Qt::ToolTip);
    tip.show();
    QDialog dialog;
    dialog.show();
    QVERIFY(Excluded(chart));
    QVERIFY(Excluded(tip));
    QVERIFY(!Excluded(dialog));
    // A window whose native window is made again (Qt does so when it moves it to another
    // parent or screen kind) is excluded again as it shows.
    const WId before = chart.winId();
    chart.hide();
    chart.windowHandle()->destroy();
    chart.show();
    QVERIFY(chart.winId() != before);
    QVERIFY(Excluded(chart));

    frm.Settings().SetBool(TSetting::HideFromCapture, false);
    QVERIFY(!Excluded(frm));
    QVERIFY(!Excluded(chart));
    QWidget later(nullptr, Qt::Tool);
    later.show();
    QVERIFY(!Excluded(later));
    frm.Settings().SetBool(TSetting::HideFromCapture, true);
    QVERIFY(Excluded(frm));
    QVERIFY(Excluded(later));
  }
};

QTEST_MAIN(DiscreetWindowTest)
#include "DiscreetWindowTest.moc"
