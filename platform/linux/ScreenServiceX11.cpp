// Screen services on Linux: the scale from Qt's view of the primary screen, the flash frame
// as four thin red override-redirect windows on the X display (visible with and without a
// compositing window manager, and they leave nothing behind when they go).

#include "platform/ScreenService.h"
#include "platform/linux/X11Display.h"

// X11 last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int kPenWidth = 3;

class TScreenServiceX11 : public IRTScreenService {
 public:
  ~TScreenServiceX11() override { HideFlashFrame(); }

  int MeasureScreenScale() override { return MeasurePrimaryScreenScale(); }

  void ShowFlashFrame(TWindowHandle h) override {
    HideFlashFrame();
    Display* d = X11SharedDisplay();
    if (d == nullptr || h == 0) return;
    TX11ErrorTrap trap(d);
    Window w = static_cast<Window>(h);
    XWindowAttributes attr{};
    if (!XGetWindowAttributes(d, w, &attr)) return;
    Window root = DefaultRootWindow(d), child = 0;
    int x = 0, y = 0;
    if (!XTranslateCoordinates(d, w, root, 0, 0, &x, &y, &child)) return;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    int width = attr.width, height = attr.height;

    XSetWindowAttributes sa{};
    sa.override_redirect = True;
    sa.background_pixel = RedPixel(d);
    sa.save_under = True;
    const int t = kPenWidth, half = kPenWidth / 2;
    const int bx = x - half, by = y - half, bw = width + t - 1, bh = height + t - 1;
    struct {
      int x, y, w, h;
    } bars[4] = {
        {bx, by, bw, t}, {bx, by + bh - t, bw, t}, {bx, by, t, bh}, {bx + bw - t, by, t, bh}};
    for (int i = 0; i < 4; ++i) {
      FBars[i] = XCreateWindow(d, root, bars[i].x, bars[i].y, static_cast<unsigned>(bars[i].w),
                               static_cast<unsigned>(bars[i].h), 0, CopyFromParent, InputOutput,
                               CopyFromParent, CWOverrideRedirect | CWBackPixel | CWSaveUnder, &sa);
      XMapRaised(d, FBars[i]);
    }
    XSync(d, False);
  }

  void HideFlashFrame() override {
    Display* d = X11SharedDisplay();
    if (d == nullptr) return;
    TX11ErrorTrap trap(d);
    bool any = false;
    for (Window& m : FBars) {
      if (m == 0) continue;
      XDestroyWindow(d, m);
      m = 0;
      any = true;
    }
    if (any) XSync(d, False);
  }

 private:
  static unsigned long RedPixel(Display* d) {
    XColor c{};
    c.red = 0xffff;
    c.green = 0;
    c.blue = 0;
    c.flags = DoRed | DoGreen | DoBlue;
    Colormap cm = DefaultColormap(d, DefaultScreen(d));
    if (XAllocColor(d, cm, &c)) return c.pixel;
    return WhitePixel(d, DefaultScreen(d));
  }

  Window FBars[4] = {};  // the outline's four bars while it is shown
};

}  // namespace

std::unique_ptr<IRTScreenService> CreateScreenService() {
  return std::make_unique<TScreenServiceX11>();
}
