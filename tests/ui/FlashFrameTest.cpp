// The window flash of the user-interface thread: it returns at once and the event loop shows
// and erases the outline twice; a screen service taken away half way is not reached.
#include <QtTest>
#include <string>
#include <vector>

#include "platform/FlashFrame.h"
#include "tests/support/TestClock.h"

namespace {

class TRecordingScreen : public IRTScreenService {
 public:
  std::vector<std::string> Steps;
  int MeasureScreenScale() override { return 100; }
  void ShowFlashFrame(TWindowHandle h) override { Steps.push_back("show " + std::to_string(h)); }
  void HideFlashFrame() override { Steps.emplace_back("hide"); }
};

}  // namespace

class TFlashFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void flashesTwiceWithoutWaiting() {
    TRecordingScreen screen;
    TScreenServiceOverride installed(&screen);
    FlashWindowFrame(42);
    QVERIFY(screen.Steps.empty());  // nothing happens before the event loop runs
    const std::vector<std::string> twice = {"show 42", "hide", "show 42", "hide"};
    QTRY_VERIFY_WITH_TIMEOUT(screen.Steps == twice, 5000);

    screen.Steps.clear();
    FlashWindowFrame(0);  // no window: nothing
    QTest::qWait(kFlashFrameMs * 2 + kFlashGapMs * 2 + 50);
    QVERIFY(screen.Steps.empty());
  }

  void aServiceRemovedHalfWayIsNotReached() {
    std::vector<std::string> steps;
    {
      TRecordingScreen screen;
      TScreenServiceOverride installed(&screen);
      FlashWindowFrame(7);
      QTRY_VERIFY_WITH_TIMEOUT(!screen.Steps.empty(), 5000);
      steps = screen.Steps;
    }
    QTest::qWait(kFlashFrameMs * 2 + kFlashGapMs * 2 + 50);  // the later steps find no service
    QCOMPARE(steps.front(), std::string("show 7"));
  }
};

QTEST_MAIN(TFlashFrameTest)
#include "FlashFrameTest.moc"
