// The quote window's discretion, through a scripted screen-privacy service: it hides while a
// full-screen window is in front and comes back after, the show/hide key still decides, the
// hide hours are judged on the A-shares' clock, and the window, its chart and its tooltips
// (not the dialogs) are kept out of captures while that setting is on.
#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "app/AppSettings.h"
#include "app/FrmMain.h"
#include "app/Global.h"
#include "platform/ScreenPrivacy.h"
#include "rt/Clock.h"
#include "rt/MarketTime.h"
#include "tests/support/TestClock.h"
#include "tests/ui/QuoteWindowFakes.h"
#include "tests/ui/ScriptedQuoteSource.h"

namespace {

struct TPrivacyLog {
  bool FullScreen = false;
  std::vector<std::pair<uintptr_t, bool>> Exclusions;  // window, exclude
};

class TScriptedPrivacy : public IScreenPrivacy {
 public:
  explicit TScriptedPrivacy(TPrivacyLog& log) : FLog(log) {}
  bool FullScreenInFront() override { return FLog.FullScreen; }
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
