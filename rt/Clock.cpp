#include "rt/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

namespace {
std::mutex g_clockMutex;
std::shared_ptr<TRTClock> g_clock;
// Replaced clocks stay alive until the process ends: a caller may still hold the reference
// that Instance() handed out while another thread installs a new clock.
std::vector<std::shared_ptr<TRTClock>>& RetiredClocks() {
  static auto* retired = new std::vector<std::shared_ptr<TRTClock>>();
  return *retired;
}

const TRTClock& SystemClock() {
  static const TRTClock clock;
  return clock;
}
}  // namespace

TLocalTime TRTClock::LocalNow() const {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  TLocalTime r;
  r.Year = tm.tm_year + 1900;
  r.Month = tm.tm_mon + 1;
  r.Day = tm.tm_mday;
  r.Hour = tm.tm_hour;
  r.Min = tm.tm_min;
  r.Sec = tm.tm_sec;
  r.MSec = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  r.DayOfWeek = tm.tm_wday;
  return r;
}

uint32_t TRTClock::TickCount() const {
  using namespace std::chrono;
  return static_cast<uint32_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int64_t TRTClock::UnixMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

const TRTClock& TRTClock::Instance() {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  return g_clock ? *g_clock : SystemClock();
}

void TRTClock::SetInstance(std::shared_ptr<TRTClock> clock) {
  std::lock_guard<std::mutex> lock(g_clockMutex);
  if (g_clock) RetiredClocks().push_back(std::move(g_clock));
  g_clock = std::move(clock);
}
