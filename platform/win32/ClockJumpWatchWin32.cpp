#include <windows.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include "platform/ClockJumpWatch.h"

namespace {

// Windows sends both messages to every top-level window, so the program's own windows (the quote
// window) receive them.
class TClockJumpWatchWin32 : public IClockJumpWatch, public QAbstractNativeEventFilter {
 public:
  TClockJumpWatchWin32(QObject* context, std::function<void()> jumped)
      : FContext(context), FJumped(std::move(jumped)) {
    QCoreApplication::instance()->installNativeEventFilter(this);
  }
  ~TClockJumpWatchWin32() override {
    if (QCoreApplication::instance() != nullptr)
      QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  TClockJumpWatchWin32(const TClockJumpWatchWin32&) = delete;
  TClockJumpWatchWin32& operator=(const TClockJumpWatchWin32&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (eventType != "windows_generic_MSG" || message == nullptr) return false;
    const MSG* msg = static_cast<const MSG*>(message);
    const bool jump =
        msg->message == WM_TIMECHANGE ||
        (msg->message == WM_POWERBROADCAST &&
         (msg->wParam == PBT_APMRESUMEAUTOMATIC || msg->wParam == PBT_APMRESUMESUSPEND));
    // Every top-level window gets the message: the jump is told once, after the messages.
    if (jump && !FQueued && FContext) {
      FQueued = true;
      QMetaObject::invokeMethod(
          FContext,
          [this] {
            FQueued = false;
            if (FJumped) FJumped();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  QPointer<QObject> FContext;
  std::function<void()> FJumped;
  bool FQueued = false;
};

}  // namespace

std::unique_ptr<IClockJumpWatch> CreateClockJumpWatch(QObject* context,
                                                      std::function<void()> jumped) {
  if (QCoreApplication::instance() == nullptr) return nullptr;
  return std::make_unique<TClockJumpWatchWin32>(context, std::move(jumped));
}
