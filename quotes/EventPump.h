// What a quote source waits on while a transfer runs on another thread. The window's fetches
// run on a worker thread, so the XueQiu source waits with a plain blocking pump of its own
// (below); tests hand in pumps that act during the wait.
//
// How an implementation must behave:
//  - WaitForEvents(timeoutMs) serves the events pending for the calling thread, then blocks
//    until an event arrives, Wake() is called or timeoutMs have passed, whichever comes first,
//    and returns. It may return early for any reason (callers loop until their condition holds
//    or their own deadline passes). It must block in the operating system while nothing
//    happens: no busy loop, so that a wait of 30 s costs next to no processor time.
//  - Handlers run inside WaitForEvents may call back into the quote chain (a timer tick); the
//    chain and the sources refuse a nested fetch of the list being fetched.
//  - Wake() may be called from any thread. A Wake() that arrives while no wait runs is kept
//    and makes the next WaitForEvents return at once, so a completion is never lost.

#pragma once
#include <condition_variable>
#include <mutex>

class IEventPump {
 public:
  virtual ~IEventPump() = default;
  virtual void WaitForEvents(int timeoutMs) = 0;
  virtual void Wake() = 0;
};

// A pump without events of its own: WaitForEvents blocks on a condition variable until Wake()
// or the time-out. For tests, tools and programs without a user interface.
class TBlockingEventPump : public IEventPump {
 public:
  void WaitForEvents(int timeoutMs) override;
  void Wake() override;

 private:
  std::mutex FMutex;
  std::condition_variable FCond;
  bool FWoken = false;
};
