// Notifications as balloons of a notification-area icon: which icon each balloon comes from,
// and that the notifier's own icon has the program's picture (without one it never enters the
// notification area and the balloon is lost).
#include <QSystemTrayIcon>
#include <QtTest>
#include <memory>
#include <vector>

#include "platform/TrayBalloonNotifier.h"
#include "ui/DM_Image.h"
#include "ui/QuovixApplication.h"

namespace {

struct TBalloon {
  QSystemTrayIcon* Icon;
  QString Title;
  QString Text;
  int Ms;
};

enum class TTray { None, Shown, Hidden, Destroyed };

}  // namespace

class TTrayBalloonNotifierTest : public QObject {
  Q_OBJECT
 private slots:
  void theProgramHasItsIconOnEveryWindow() {
    QVERIFY(!ProgramIcon().isNull());
    QVERIFY(!QGuiApplication::windowIcon().isNull());
    QVERIFY(!QGuiApplication::windowIcon().pixmap(16, 16).isNull());
  }

  void eachBalloonComesFromTheTrayIconOrTheNotifiersOwn_data() {
    QTest::addColumn<bool>("area");
    QTest::addColumn<int>("tray");
    QTest::addColumn<QString>("from");  // "tray", "own" or "none"
    QTest::newRow("the tray icon is shown") << true << int(TTray::Shown) << "tray";
    QTest::newRow("no tray icon (the setting is off)") << true << int(TTray::None) << "own";
    QTest::newRow("a tray icon not in the tray") << true << int(TTray::Hidden) << "own";
    QTest::newRow("the tray icon was taken away") << true << int(TTray::Destroyed) << "own";
    QTest::newRow("no notification area") << false << int(TTray::Shown) << "none";
  }
  void eachBalloonComesFromTheTrayIconOrTheNotifiersOwn() {
    QFETCH(bool, area);
    QFETCH(int, tray);
    QFETCH(QString, from);
    std::vector<TBalloon> shown;
    TTrayBalloonNotifier notifier(
        [area] { return area; },
        [&shown](QSystemTrayIcon& icon, const QString& title, const QString& text, int ms) {
          shown.push_back({&icon, title, text, ms});
        });
    auto trayIcon = std::make_unique<QSystemTrayIcon>(ProgramIcon());
    if (tray == int(TTray::Shown)) trayIcon->show();
    if (tray != int(TTray::None)) notifier.SetTrayIcon(trayIcon.get());
    if (tray == int(TTray::Destroyed)) trayIcon.reset();

    notifier.Notify("Quovix 价格提醒", "贵州茅台 1342.25 突破上限 1340.00");
    if (from == "none") {
      QVERIFY(shown.empty());
      QVERIFY(notifier.OwnIcon() == nullptr);
      return;
    }
    QCOMPARE(shown.size(), size_t{1});
    QCOMPARE(shown[0].Title, QStringLiteral("Quovix 价格提醒"));
    QCOMPARE(shown[0].Text, QStringLiteral("贵州茅台 1342.25 突破上限 1340.00"));
    QCOMPARE(shown[0].Ms, TTrayBalloonNotifier::kShowMs);
    if (from == "tray") {
      QCOMPARE(shown[0].Icon, trayIcon.get());
      QVERIFY(notifier.OwnIcon() == nullptr);  // no second icon beside the program's
      return;
    }
    QSystemTrayIcon* own = notifier.OwnIcon();
    QVERIFY(own != nullptr);
    QCOMPARE(shown[0].Icon, own);
    QVERIFY(own->isVisible());
    QVERIFY(!own->icon().isNull());
    // A second balloon reuses the icon.
    notifier.Notify("Quovix 盈亏提醒", "今日盈亏 +1200.00");
    QCOMPARE(shown.size(), size_t{2});
    QCOMPARE(shown[1].Icon, own);
  }
};

int main(int argc, char** argv) {
  TQuovixApplication app(argc, argv);
  TTrayBalloonNotifierTest t;
  return QTest::qExec(&t, argc, argv);
}

#include "TrayBalloonNotifierTest.moc"
