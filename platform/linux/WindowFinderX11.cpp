// Window lookup on X11: walks the window tree below the root (client windows sit one or two
// levels down when a window manager reparents them) and compares WM_CLASS and the title.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>

#include "platform/WindowFinder.h"
#include "platform/linux/X11Display.h"

namespace {

std::string WindowTitle(Display* d, Window w) {
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string title;
  if (XGetWindowProperty(d, w, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && type == utf8) {
    title.assign(reinterpret_cast<char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(d, w, &name) && name != nullptr) {
      title = name;
      XFree(name);
    }
  }
  return title;
}

bool Matches(Display* d, Window w, const std::string& className, const std::string& title) {
  XWindowAttributes attr{};
  if (!XGetWindowAttributes(d, w, &attr) || attr.map_state != IsViewable) return false;
  XClassHint hint{};
  if (!XGetClassHint(d, w, &hint)) return false;
  bool classOk = hint.res_class != nullptr && className == hint.res_class;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return classOk && WindowTitle(d, w) == title;
}

Window Search(Display* d, Window parent, const std::string& className, const std::string& title,
              int depth) {
  Window root = 0, par = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, parent, &root, &par, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    if (Matches(d, children[i], className, title)) found = children[i];
  }
  for (unsigned int i = 0; i < count && found == 0 && depth > 0; ++i) {
    found = Search(d, children[i], className, title, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

TWindowHandle FindTopLevelWindow(const std::string& className, const std::string& title) {
  Display* d = X11SharedDisplay();
  if (d == nullptr) return 0;
  TX11ErrorTrap trap(d);  // windows may vanish while we look at them
  return static_cast<TWindowHandle>(Search(d, DefaultRootWindow(d), className, title, 2));
}
