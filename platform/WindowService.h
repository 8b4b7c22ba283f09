// Window-system services for the program's own top-level windows.
#pragma once
#include <QRect>
#include <memory>
#include <string>

class QImage;
class QWidget;

class IWindowService {
 public:
  virtual ~IWindowService() = default;
  // Gives the window the class by which other processes find it (before it is shown).
  virtual void SetWindowClass(QWidget* window, const std::string& className) = 0;
  // Keeps the window out of the taskbar and the pager.
  virtual void HideFromTaskbar(QWidget* window) = 0;
  // Keeps the window above all others, or lets it be covered again; no move, no resize.
  virtual void SetTopmost(QWidget* window, bool topmost) = 0;
  // Per-window opacity, 0 (invisible) to 255 (opaque).
  virtual void SetOpacity(QWidget* window, int alpha) = 0;
  // The primary screen's area without panels and docks, in screen pixels.
  virtual QRect WorkArea() = 0;
  // The window's first frame, drawn before it maps (in device pixels, of the window's size),
  // for the window system to show from the moment the window maps until the window's own
  // first paint has reached the screen (FirstFramePainted). A compositor that shows an X
  // window as soon as it maps (XWayland) would otherwise show its empty pixels, black, until
  // then. A frame of another size than the window's is not used.
  virtual void SetFirstFrame(QWidget* window, const QImage& frame) = 0;
  // The window's own paint is on the screen: the frame given before is let go.
  virtual void FirstFramePainted(QWidget* window) = 0;
};

std::unique_ptr<IWindowService> CreateWindowService();
