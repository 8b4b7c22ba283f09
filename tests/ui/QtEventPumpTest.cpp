// The quote sources' wait on Qt's event loop: events are served during the wait, a wake from
// any thread ends it (also one that came before the wait), and nested waits all end.
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <thread>

#include "app/QtEventPump.h"

class QtEventPumpTest : public QObject {
  Q_OBJECT

 private slots:
  void servesEventsUntilTheTimeOut() {
    TQtEventPump pump;
    bool fired = false;
    QTimer::singleShot(10, [&] { fired = true; });
    pump.WaitForEvents(100);
    QVERIFY(fired);
  }

  void wakeFromAnotherThreadEndsTheWait() {
    TQtEventPump pump;
    QElapsedTimer t;
    t.start();
    std::thread waker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pump.Wake();
    });
    pump.WaitForEvents(20'000);
    waker.join();
    QVERIFY(t.elapsed() < 10'000);
  }

  void wakeBeforeTheWaitIsKept() {
    TQtEventPump pump;
    pump.Wake();
    QElapsedTimer t;
    t.start();
    pump.WaitForEvents(20'000);
    QVERIFY(t.elapsed() < 10'000);
  }

  void wakeEndsNestedWaits() {
    TQtEventPump pump;
    bool innerDone = false;
    std::thread waker;
    QTimer::singleShot(10, [&] {
      waker = std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pump.Wake();
      });
      pump.WaitForEvents(20'000);  // a timer tick that waits too
      innerDone = true;
    });
    QElapsedTimer t;
    t.start();
    pump.WaitForEvents(20'000);
    if (!innerDone) pump.WaitForEvents(100);
    waker.join();
    QVERIFY(innerDone);
    QVERIFY(t.elapsed() < 10'000);
  }
};

QTEST_GUILESS_MAIN(QtEventPumpTest)
#include "QtEventPumpTest.moc"
