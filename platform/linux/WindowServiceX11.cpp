// Window services on X11 (EWMH): window states are asked of the window manager with
// _NET_WM_STATE client messages once the window is mapped; before that Qt's window flags
// carry them. Without a window manager the state messages have no receiver and change
// nothing, and stacking falls back to raising the window.
//
// A window's first frame becomes its background picture until its own first paint: the X
// server fills a window's background the moment it maps, before the program has seen the
// window exposed, so a compositor never shows the window without its content (Qt makes its
// windows without a background, whose pixels are black under XWayland until the first paint).

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSysInfo>
#include <QWidget>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/WindowService.h"
#include "platform/linux/X11Display.h"

// X11 last: its macros (None, Bool, Status) clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;

bool OnX11() {
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

void SendNetWmState(Display* d, Window w, long action, const char* first,
                    const char* second = nullptr) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(d, "_NET_WM_STATE", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = action;
  ev.xclient.data.l[1] = static_cast<long>(XInternAtom(d, first, False));
  ev.xclient.data.l[2] = second ? static_cast<long>(XInternAtom(d, second, False)) : 0;
  ev.xclient.data.l[3] = 1;  // source: a normal application
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &ev);
}

class TWindowServiceX11 : public IWindowService {
 public:
  void SetWindowClass(QWidget* window, const std::string& className) override {
    Display* d = Connection();
    if (d == nullptr) return;
    Window w = static_cast<Window>(window->winId());
    std::string name = QGuiApplication::applicationName().toLower().toStdString();
    XClassHint hint{};
    hint.res_name = name.data();
    std::string cls = className;
    hint.res_class = cls.data();
    TX11ErrorTrap trap(d);
    XSetClassHint(d, w, &hint);
  }

  void HideFromTaskbar(QWidget* window) override {
    Display* d = Connection();
    if (d == nullptr) return;
    Window w = static_cast<Window>(window->winId());
    TX11ErrorTrap trap(d);
    XWindowAttributes attr{};
    if (XGetWindowAttributes(d, w, &attr) && attr.map_state == IsUnmapped) {
      // Not mapped yet: the window manager reads the state when the window maps (Qt merges
      // its own states into the property then).
      Atom atoms[2] = {XInternAtom(d, "_NET_WM_STATE_SKIP_TASKBAR", False),
                       XInternAtom(d, "_NET_WM_STATE_SKIP_PAGER", False)};
      XChangeProperty(d, w, XInternAtom(d, "_NET_WM_STATE", False), XA_ATOM, 32, PropModeAppend,
                      reinterpret_cast<unsigned char*>(atoms), 2);
      return;
    }
    SendNetWmState(d, w, kNetWmStateAdd, "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER");
  }

  void SetTopmost(QWidget* window, bool topmost) override {
    Display* d = Connection();
    if (d == nullptr || !window->isVisible()) {
      // Before the first show the flag is simply part of the window's creation.
      if (!window->isVisible()) window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
      return;
    }
    Window w = static_cast<Window>(window->winId());
    TX11ErrorTrap trap(d);
    SendNetWmState(d, w, topmost ? kNetWmStateAdd : kNetWmStateRemove, "_NET_WM_STATE_ABOVE");
    if (topmost) XRaiseWindow(d, w);
  }

  void SetOpacity(QWidget* window, int alpha) override {
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    window->setWindowOpacity(alpha / 255.0);
  }

  QRect WorkArea() override {
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  }

  void SetFirstFrame(QWidget* window, const QImage& frame) override {
    Display* d = Connection();
    if (d == nullptr || frame.isNull()) return;
    const auto w = static_cast<Window>(window->winId());
    // The trap's closing sync also puts the background in place before Qt's own connection
    // asks for the map.
    TX11ErrorTrap trap(d);
    XWindowAttributes attr{};
    if (!XGetWindowAttributes(d, w, &attr)) return;
    // Qt's windows are of a true-colour visual, 24 bits deep, or 32 with an alpha channel:
    // 32 bits a pixel either way, as QImage's RGB32 and premultiplied ARGB32 lay them out.
    if (attr.depth != 24 && attr.depth != 32) return;
    QImage image = frame.convertToFormat(attr.depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                          : QImage::Format_RGB32);
    XImage* picture = XCreateImage(
        d, attr.visual, static_cast<unsigned>(attr.depth), ZPixmap, 0,
        reinterpret_cast<char*>(image.bits()), static_cast<unsigned>(image.width()),
        static_cast<unsigned>(image.height()), 32, static_cast<int>(image.bytesPerLine()));
    if (picture == nullptr || picture->bits_per_pixel != 32) {
      if (picture != nullptr) {
        picture->data = nullptr;  // the image's own pixels
        XDestroyImage(picture);
      }
      return;
    }
    // The pixels in this machine's order; Xlib reorders them for a server of the other one.
    picture->byte_order = QSysInfo::ByteOrder == QSysInfo::LittleEndian ? LSBFirst : MSBFirst;
    const auto width = static_cast<unsigned>(image.width());
    const auto height = static_cast<unsigned>(image.height());
    const Pixmap pixmap = XCreatePixmap(d, w, width, height, static_cast<unsigned>(attr.depth));
    GC gc = XCreateGC(d, pixmap, 0, nullptr);
    XPutImage(d, pixmap, gc, picture, 0, 0, 0, 0, width, height);
    XFreeGC(d, gc);
    picture->data = nullptr;
    XDestroyImage(picture);
    XSetWindowBackgroundPixmap(d, w, pixmap);
    XFreePixmap(d, pixmap);  // the window keeps it while it is its background
    if (trap.Failed())
      std::fprintf(stderr, "quovix: the window's first frame could not be put in place\n");
  }

  void FirstFramePainted(QWidget* window) override {
    Display* d = Connection();
    if (d == nullptr || !window->testAttribute(Qt::WA_WState_Created)) return;
    // Qt's own choice again: no background, so that nothing but the program paints the window.
    TX11ErrorTrap trap(d);
    XSetWindowBackgroundPixmap(d, static_cast<Window>(window->winId()), None);
  }

 private:
  static Display* Connection() { return OnX11() ? X11SharedDisplay() : nullptr; }
};

}  // namespace

std::unique_ptr<IWindowService> CreateWindowService() {
  return std::make_unique<TWindowServiceX11>();
}
