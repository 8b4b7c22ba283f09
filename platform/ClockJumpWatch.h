// Tells when the computer's clock jumped: it was set (by the user, by time synchronisation) or
// the computer woke from sleep. The event loop's timers run on a monotonic clock, which stands
// still while the computer sleeps and does not follow a clock that is set, so whatever waits for
// a time of day arms its timer again when this says so. It costs no wakeup while the clock runs
// on:
//   Linux    a timerfd on the real-time clock armed far ahead with TFD_TIMER_CANCEL_ON_SET:
//            the kernel cancels it whenever the clock is set, and after a resume from sleep
//   Windows  WM_TIMECHANGE and WM_POWERBROADCAST (resume) of the program's top-level windows
#pragma once
#include <functional>
#include <memory>

class QObject;

class IClockJumpWatch {
 public:
  virtual ~IClockJumpWatch() = default;
};

// jumped runs on the thread of context (the user-interface thread) after each jump. Null when the
// system cannot tell (the caller then learns of a jump only when its timer fires).
std::unique_ptr<IClockJumpWatch> CreateClockJumpWatch(QObject* context,
                                                      std::function<void()> jumped);
