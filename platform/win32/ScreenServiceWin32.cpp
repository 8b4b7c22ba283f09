// Screen services on Windows: the scale from Qt's view of the primary screen; the flash is
// FlashWindowEx on the window plus a red frame drawn on the desktop around it, erased again
// by having the windows below repaint that strip.
#include <windows.h>

#include <chrono>
#include <thread>

#include "platform/ScreenService.h"

namespace {

constexpr int kPenWidth = 3;
constexpr int kFrameMs = 120;
// Dark time after each frame, so that two frames in a row are seen as two blinks.
constexpr int kGapMs = 80;

class TScreenServiceWin32 : public IRTScreenService {
 public:
  int MeasureScreenScale() override { return MeasurePrimaryScreenScale(); }

  void DrawFlashFrame(TWindowHandle h) override {
    HWND w = reinterpret_cast<HWND>(h);
    RECT r{};
    if (w == nullptr || !GetWindowRect(w, &r)) return;
    FLASHWINFO fi{};
    fi.cbSize = sizeof fi;
    fi.hwnd = w;
    fi.dwFlags = FLASHW_CAPTION;
    fi.uCount = 1;
    FlashWindowEx(&fi);

    InflateRect(&r, kPenWidth / 2 + 1, kPenWidth / 2 + 1);
    HDC dc = GetDC(nullptr);
    if (dc == nullptr) return;
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT bars[4] = {{r.left, r.top, r.right, r.top + kPenWidth},
                          {r.left, r.bottom - kPenWidth, r.right, r.bottom},
                          {r.left, r.top, r.left + kPenWidth, r.bottom},
                          {r.right - kPenWidth, r.top, r.right, r.bottom}};
    for (const RECT& b : bars) FillRect(dc, &b, red);
    GdiFlush();
    std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
    for (const RECT& b : bars)
      RedrawWindow(nullptr, &b, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    DeleteObject(red);
    ReleaseDC(nullptr, dc);
    std::this_thread::sleep_for(std::chrono::milliseconds(kGapMs));
  }
};

}  // namespace

std::unique_ptr<IRTScreenService> CreateScreenService() {
  return std::make_unique<TScreenServiceWin32>();
}
