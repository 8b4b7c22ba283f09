// The quote sources' wait, served by Qt's event loop: while a source waits for its transfer,
// timers, hotkeys and clicks of the user interface go on.
#pragma once
#include <QObject>
#include <atomic>
#include <vector>

#include "quotes/EventPump.h"

class QEventLoop;

class TQtEventPump : public QObject, public IEventPump {
  Q_OBJECT
 public:
  TQtEventPump();
  // Runs a local event loop until an event wakes it, Wake() is called or the time is up.
  void WaitForEvents(int timeoutMs) override;
  // Safe from any thread; a wake while no wait runs makes the next wait return at once.
  void Wake() override;

 private:
  std::atomic<bool> FPending{false};
  // The waits running now, innermost last; a wake ends all of them (each caller checks
  // its own condition again).
  std::vector<QEventLoop*> FLoops;
};
