#include "app/QtEventPump.h"

#include <QEventLoop>
#include <QTimer>

TQtEventPump::TQtEventPump() = default;

void TQtEventPump::WaitForEvents(int timeoutMs) {
  if (FPending.exchange(false)) return;
  QEventLoop loop;
  FLoops.push_back(&loop);
  QTimer::singleShot(std::max(0, timeoutMs), &loop, &QEventLoop::quit);
  // A wake that came between the check above and now is served at once.
  if (!FPending.load()) loop.exec();
  FLoops.pop_back();
  FPending = false;
}

void TQtEventPump::Wake() {
  FPending = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        for (QEventLoop* loop : FLoops) loop->quit();
      },
      Qt::QueuedConnection);
}
