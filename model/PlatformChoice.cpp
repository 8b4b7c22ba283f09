/*
 * Steers Qt to X11 when a Wayland session also offers an X display, through an environment
 * variable that Qt reads when the application object is created, so ApplyQtPlatformChoice has to
 * run before that.
 */
#include "model/PlatformChoice.h"

#include <cstdlib>
#include <cstring>

namespace {
// An empty variable counts as unset.
bool Set(const char* v) {
  return v != nullptr && *v != '\0';
}
}  // namespace

std::string ChooseQtPlatform(const std::function<const char*(const char*)>& env) {
  if (Set(env("QT_QPA_PLATFORM"))) return "";  // the user's own choice wins
  const char* session = env("XDG_SESSION_TYPE");
  const bool wayland =
      Set(env("WAYLAND_DISPLAY")) || (session && std::strcmp(session, "wayland") == 0);
  // Without DISPLAY there is no X server to name, so Qt keeps its own choice.
  if (wayland && Set(env("DISPLAY"))) return "xcb";
  return "";
}

std::string ApplyQtPlatformChoice() {
  const std::string platform = ChooseQtPlatform([](const char* name) { return std::getenv(name); });
#ifndef _WIN32  // Wayland sessions exist only there
  if (!platform.empty()) setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
#endif
  return platform;
}

const char* NativeWaylandNotice() {
  return "Quovix 正以 Wayland 原生方式运行，桌面不提供窗口置顶、位置记忆、透明度和全局热键；"
         "行情、设置和菜单照常可用。在 XWayland 下运行（QT_QPA_PLATFORM=xcb）可恢复这些功能。";
}
