#include "quotes/EventPump.h"

#include <chrono>

void TBlockingEventPump::WaitForEvents(int timeoutMs) {
  std::unique_lock<std::mutex> lock(FMutex);
  FCond.wait_for(lock, std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0),
                 [this] { return FWoken; });
  FWoken = false;
}

void TBlockingEventPump::Wake() {
  {
    std::lock_guard<std::mutex> lock(FMutex);
    FWoken = true;
  }
  FCond.notify_all();
}
