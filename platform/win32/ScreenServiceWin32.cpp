// Screen services on Windows: the scale from Qt's view of the primary screen; the flash is
// FlashWindowEx on the window plus a red frame drawn on the desktop around it, erased again
// by having the windows below repaint that strip.
#include <windows.h>

#include <array>

#include "platform/ScreenService.h"

namespace {

constexpr int kPenWidth = 3;

class TScreenServiceWin32 : public IRTScreenService {
 public:
  ~TScreenServiceWin32() override { HideFlashFrame(); }

  int MeasureScreenScale() override { return MeasurePrimaryScreenScale(); }

  void ShowFlashFrame(TWindowHandle h) override {
    HideFlashFrame();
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
    FBars = {RECT{r.left, r.top, r.right, r.top + kPenWidth},
             RECT{r.left, r.bottom - kPenWidth, r.right, r.bottom},
             RECT{r.left, r.top, r.left + kPenWidth, r.bottom},
             RECT{r.right - kPenWidth, r.top, r.right, r.bottom}};
    for (const RECT& b : FBars) FillRect(dc, &b, red);
    GdiFlush();
    DeleteObject(red);
    ReleaseDC(nullptr, dc);
    FShown = true;
  }

  // The windows below the bars paint that strip again.
  void HideFlashFrame() override {
    if (!FShown) return;
    FShown = false;
    for (const RECT& b : FBars)
      RedrawWindow(nullptr, &b, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }

 private:
  std::array<RECT, 4> FBars{};
  bool FShown = false;
};

}  // namespace

std::unique_ptr<IRTScreenService> CreateScreenService() {
  return std::make_unique<TScreenServiceWin32>();
}
