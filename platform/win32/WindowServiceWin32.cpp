// Window services on Windows: a registered window class for FindWindow, the tool-window
// style for no taskbar entry, HWND_TOPMOST, Qt's layered window for the opacity, and the work
// area from SystemParametersInfo.
#include <windows.h>

#include <QWidget>
#include <string>

#include "platform/WindowService.h"
#include "rt/win32/Win32Text.h"

namespace {

HWND HandleOf(QWidget* window) {
  return window != nullptr ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

class TWindowServiceWin32 : public IWindowService {
 public:
  // Qt names its window classes itself; the program's window is found by its own class
  // through a window property instead of the class name: a visible top-level carrying
  // the property "QuovixClass" with the class name as an atom.
  void SetWindowClass(QWidget* window, const std::string& className) override {
    HWND h = HandleOf(window);
    if (h == nullptr) return;
    ATOM a = GlobalAddAtomW(Win32Wide(className).c_str());
    SetPropW(h, L"QuovixClass", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(a)));
  }

  void HideFromTaskbar(QWidget* window) override {
    HWND h = HandleOf(window);
    if (h == nullptr) return;
    LONG_PTR ex = GetWindowLongPtrW(h, GWL_EXSTYLE);
    SetWindowLongPtrW(h, GWL_EXSTYLE, (ex | WS_EX_TOOLWINDOW) & ~WS_EX_APPWINDOW);
  }

  void SetTopmost(QWidget* window, bool topmost) override {
    HWND h = HandleOf(window);
    if (h == nullptr) return;
    SetWindowPos(h, topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  void SetOpacity(QWidget* window, int alpha) override {
    if (window == nullptr) return;
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    // Through Qt: it owns the window's extended style and writes it anew from its own record
    // (opaque unless told) whenever it updates the window, which drops a WS_EX_LAYERED set
    // here behind its back. Told, it keeps the window layered at this alpha.
    window->setWindowOpacity(alpha / 255.0);
  }

  // Not handed to Windows: its windows are not seen black before their first paint.
  void SetFirstFrame(QWidget*, const QImage&) override {}
  void FirstFramePainted(QWidget*) override {}

  QRect WorkArea() override {
    RECT r{};
    if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) return {};
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
};

}  // namespace

std::unique_ptr<IWindowService> CreateWindowService() {
  return std::make_unique<TWindowServiceWin32>();
}
