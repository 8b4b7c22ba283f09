// Starts a program and stops it (SIGSTOP) the moment the X server maps its window of a class,
// so that what a compositor shows of the window from then on is what the window held when it
// mapped, whatever the program would have painted after. Prints "pid <n>" once the program
// runs and "stopped <window>" once it is stopped; then waits for it (the caller lets it go on
// with SIGCONT) and exits with its exit code. For the end-to-end tests.
//
//   x_stop_at_map CLASS PROGRAM [ARGUMENTS...]
//
// The window is found by its WM_CLASS class when it maps as a child of the root window, or
// when the frame a window manager put it into maps.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int IgnoreError(Display*, XErrorEvent*) {
  return 0;  // a window that went away before it was asked about
}

bool HasClass(Display* display, Window window, const char* cls) {
  XClassHint hint{};
  if (XGetClassHint(display, window, &hint) == 0) return false;
  const bool same = hint.res_class != nullptr && std::strcmp(hint.res_class, cls) == 0;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: x_stop_at_map CLASS PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const char* cls = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x_stop_at_map: no display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreError);
  const Window root = DefaultRootWindow(display);
  // Maps and reparentings of the root's children, from before the program starts.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);

  const pid_t child = fork();
  if (child < 0) {
    std::perror("x_stop_at_map: fork");
    return 1;
  }
  if (child == 0) {
    close(ConnectionNumber(display));
    execvp(argv[2], argv + 2);
    std::perror("x_stop_at_map: exec");
    _exit(127);
  }
  std::printf("pid %d\n", static_cast<int>(child));
  std::fflush(stdout);

  Window frame = 0;  // the window manager's frame around the program's window
  for (;;) {
    XEvent ev;
    XNextEvent(display, &ev);
    if (ev.type == ReparentNotify && ev.xreparent.parent != root &&
        HasClass(display, ev.xreparent.window, cls)) {
      frame = ev.xreparent.parent;
      continue;
    }
    if (ev.type != MapNotify) continue;
    const Window mapped = ev.xmap.window;
    if (mapped != frame && !HasClass(display, mapped, cls)) continue;
    kill(child, SIGSTOP);
    std::printf("stopped 0x%lx\n", static_cast<unsigned long>(mapped));
    std::fflush(stdout);
    break;
  }
  XCloseDisplay(display);
  int status = 0;
  if (waitpid(child, &status, 0) != child) return 1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
