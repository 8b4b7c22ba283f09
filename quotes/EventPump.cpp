#include "quotes/EventPump.h"

#include <atomic>
#include <chrono>

namespace {
std::atomic<IEventPump*> g_installed{nullptr};
}  // namespace

IEventPump& IEventPump::Current() {
  static TBlockingEventPump plain;
  IEventPump* p = g_installed.load();
  return p != nullptr ? *p : plain;
}

void IEventPump::Install(IEventPump* pump) {
  g_installed.store(pump);
}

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
