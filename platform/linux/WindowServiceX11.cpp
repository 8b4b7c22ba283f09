// Window services on X11 (EWMH): window states are asked of the window manager with
// _NET_WM_STATE client messages once the window is mapped; before that Qt's window flags
// carry them. Without a window manager the state messages have no receiver and change
// nothing, and stacking falls back to raising the window.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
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

 private:
  static Display* Connection() { return OnX11() ? X11SharedDisplay() : nullptr; }
};

}  // namespace

std::unique_ptr<IWindowService> CreateWindowService() {
  return std::make_unique<TWindowServiceX11>();
}
