#include <sys/timerfd.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/ClockJumpWatch.h"

namespace {

// Far enough ahead never to expire in practice; when it does, it is armed again.
constexpr time_t kAheadSec = 10LL * 365 * 24 * 3600;

class TClockJumpWatchLinux : public IClockJumpWatch {
 public:
  TClockJumpWatchLinux(int fd, QObject* context, std::function<void()> jumped)
      : FFd(fd), FJumped(std::move(jumped)), FNotifier(fd, QSocketNotifier::Read) {
    QObject::connect(&FNotifier, &QSocketNotifier::activated, context, [this] { Read(); });
  }
  ~TClockJumpWatchLinux() override { close(FFd); }
  TClockJumpWatchLinux(const TClockJumpWatchLinux&) = delete;
  TClockJumpWatchLinux& operator=(const TClockJumpWatchLinux&) = delete;

  // Arms the timer kAheadSec from the clock's present reading.
  static bool Arm(int fd) {
    itimerspec deadline{};
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    deadline.it_value.tv_sec = now.tv_sec + kAheadSec;
    if (timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &deadline, nullptr) == 0)
      return true;
    std::fprintf(stderr, "quovix: the clock watch could not be armed: %s\n", std::strerror(errno));
    return false;
  }

 private:
  void Read() {
    uint64_t expirations = 0;
    // ECANCELED: the clock was set (or the computer resumed); an expiry: ten years passed.
    const ssize_t got = read(FFd, &expirations, sizeof expirations);
    if (got < 0 && errno == EAGAIN) return;
    Arm(FFd);
    if (FJumped) FJumped();
  }

  int FFd;
  std::function<void()> FJumped;
  QSocketNotifier FNotifier;
};

}  // namespace

std::unique_ptr<IClockJumpWatch> CreateClockJumpWatch(QObject* context,
                                                      std::function<void()> jumped) {
  const int fd = timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "quovix: no clock watch: %s\n", std::strerror(errno));
    return nullptr;
  }
  if (!TClockJumpWatchLinux::Arm(fd)) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<TClockJumpWatchLinux>(fd, context, std::move(jumped));
}
