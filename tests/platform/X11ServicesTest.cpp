// The X11 services on a private Xvfb display: the window lookup, the global hotkey (also
// when another program holds the key), the window states and the full-screen watch.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QtTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/GlobalHotkey.h"
#include "platform/ScreenPrivacy.h"
#include "platform/ScreenService.h"
#include "platform/WindowFinder.h"
#include "platform/WindowService.h"
#include "platform/linux/X11Keys.h"

// X11 last: its macros clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

pid_t g_xvfb = 0;

// Starts Xvfb on a display it picks itself (-displayfd: no race with other tests) and points
// DISPLAY at it; false when none could be started.
bool StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  g_xvfb = pid;
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return false;
  std::string display = ":" + number;
  setenv("DISPLAY", display.c_str(), 1);
  for (int i = 0; i < 100; ++i) {
    if (Display* d = XOpenDisplay(display.c_str())) {
      XCloseDisplay(d);
      return true;
    }
    usleep(50'000);
  }
  return false;
}

void StopXvfb() {
  if (g_xvfb > 0) {
    kill(g_xvfb, SIGTERM);
    waitpid(g_xvfb, nullptr, 0);
    g_xvfb = 0;
  }
}

bool PressKey(const char* key) {
  return QProcess::execute(QStringLiteral("xdotool"),
                           {QStringLiteral("key"), QLatin1String(key)}) == 0;
}

}  // namespace

class X11ServicesTest : public QObject {
  Q_OBJECT

 private slots:
  void findsTheVisibleWindowByClassAndTitle() {
    auto windows = CreateWindowService();
    QWidget w;
    w.setWindowTitle(QStringLiteral("Quovix"));
    w.resize(200, 50);
    windows->SetWindowClass(&w, "TFrmMain");
    QCOMPARE(FindTopLevelWindow("TFrmMain", "Quovix"), TWindowHandle(0));  // not shown yet
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTRY_COMPARE(FindTopLevelWindow("TFrmMain", "Quovix"), TWindowHandle(w.winId()));
    QCOMPARE(FindTopLevelWindow("TFrmMain", "Other"), TWindowHandle(0));
    QCOMPARE(FindTopLevelWindow("Other", "Quovix"), TWindowHandle(0));
    w.hide();
    QTRY_COMPARE(FindTopLevelWindow("TFrmMain", "Quovix"), TWindowHandle(0));
  }

  void hotkeyFiresWhateverTheLockKeysAndOnlyForItsKey() {
    auto hotkey = CreateGlobalHotkey();
    std::vector<uint32_t> pressed;
    hotkey->SetHandler([&](uint32_t vk) { pressed.push_back(vk); });
    QVERIFY(hotkey->Register(0, 113));
    QVERIFY(PressKey("F2"));
    QTRY_COMPARE(pressed, std::vector<uint32_t>{113});
    QVERIFY(PressKey("F3"));  // not grabbed
    QVERIFY(PressKey("Num_Lock"));
    QVERIFY(PressKey("F2"));  // Num Lock on: still ours
    QVERIFY(PressKey("Num_Lock"));
    QTRY_COMPARE(pressed, (std::vector<uint32_t>{113, 113}));
    hotkey->Unregister();
    QVERIFY(PressKey("F2"));
    QTest::qWait(100);
    QCOMPARE(pressed.size(), size_t(2));
    QVERIFY(!hotkey->Register(0, 0));    // none
    QVERIFY(!hotkey->Register(0, 200));  // a key the table does not know
  }

  // Two hotkeys of the program (the close key and the show/hide key) each get their own
  // presses, a letter with modifiers included.
  void twoHotkeysEachGetTheirOwnPresses() {
    auto closeKey = CreateGlobalHotkey();
    auto showHideKey = CreateGlobalHotkey();
    std::vector<uint32_t> closed, toggled;
    closeKey->SetHandler([&](uint32_t vk) { closed.push_back(vk); });
    showHideKey->SetHandler([&](uint32_t vk) { toggled.push_back(vk); });
    QVERIFY(closeKey->Register(0, 113));
    QVERIFY(showHideKey->Register(3, 0x51));  // Ctrl+Alt+Q
    QVERIFY(PressKey("ctrl+alt+q"));
    QVERIFY(PressKey("F2"));
    QVERIFY(PressKey("q"));  // without the modifiers: not the key
    QVERIFY(PressKey("ctrl+alt+q"));
    QTRY_COMPARE(toggled, (std::vector<uint32_t>{0x51, 0x51}));
    QTRY_COMPARE(closed, std::vector<uint32_t>{113});
  }

  void aKeyHeldByAnotherProgramIsSkippedSilently() {
    Display* other = XOpenDisplay(nullptr);
    QVERIFY(other != nullptr);
    Window root = DefaultRootWindow(other);
    KeyCode f4 = XKeysymToKeycode(other, KeySymForVirtualKey(115));
    XGrabKey(other, f4, 0, root, False, GrabModeAsync, GrabModeAsync);
    XSync(other, False);

    auto hotkey = CreateGlobalHotkey();
    QVERIFY(!hotkey->Register(0, 115));  // BadAccess, caught; the program goes on
    QVERIFY(hotkey->Register(0, 116));   // another key still works

    XUngrabKey(other, f4, 0, root);
    XSync(other, False);
    XCloseDisplay(other);
    QVERIFY(hotkey->Register(0, 115));
  }

  void workAreaAndOpacity() {
    auto windows = CreateWindowService();
    QRect area = windows->WorkArea();
    QCOMPARE(area, QRect(0, 0, 1024, 768));
    QWidget w;
    w.resize(100, 40);
    windows->SetOpacity(&w, 51);
    QCOMPARE(qRound(w.windowOpacity() * 255), 51);
    windows->SetOpacity(&w, 300);
    QCOMPARE(w.windowOpacity(), 1.0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    windows->SetTopmost(&w, true);  // no window manager here: must simply not fail
    windows->SetTopmost(&w, false);
    windows->HideFromTaskbar(&w);
  }

  // The flash outline: four red override-redirect bars around the window while shown, none
  // after; showing again replaces the bars instead of adding to them.
  void flashOutlineComesAndGoes() {
    QWidget w;
    w.setGeometry(200, 150, 120, 50);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    Display* d = XOpenDisplay(nullptr);
    QVERIFY(d != nullptr);
    auto bars = [d] {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned n = 0;
      int count = 0;
      if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) {
          XWindowAttributes a{};
          if (XGetWindowAttributes(d, children[i], &a) && a.override_redirect &&
              a.map_state == IsViewable && (a.width == 3 || a.height == 3))
            ++count;
        }
        XFree(children);
      }
      return count;
    };
    auto screen = CreateScreenService();
    const auto h = static_cast<TWindowHandle>(w.winId());
    screen->ShowFlashFrame(h);
    QCOMPARE(bars(), 4);
    screen->ShowFlashFrame(h);
    QCOMPARE(bars(), 4);
    screen->HideFlashFrame();
    QCOMPARE(bars(), 0);
    screen->HideFlashFrame();  // nothing shown: nothing happens
    XCloseDisplay(d);
  }

  // The test plays the window manager: it names the active window on the root and sets the
  // windows' states. Each change the answer depends on is told, without asking.
  void fullScreenIsToldWithoutAsking() {
    Display* d = XOpenDisplay(nullptr);
    QVERIFY(d != nullptr);
    const Window root = DefaultRootWindow(d);
    const Window a = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    const Window b = XCreateSimpleWindow(d, root, 0, 0, 10, 10, 0, 0, 0);
    const Atom activeAtom = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
    const Atom stateAtom = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom fullScreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    auto activate = [&](Window w) {
      XChangeProperty(d, root, activeAtom, XA_WINDOW, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&w), 1);
      XFlush(d);
    };
    auto setFullScreen = [&](Window w, bool on) {
      XChangeProperty(d, w, stateAtom, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&fullScreen), on ? 1 : 0);
      XFlush(d);
    };
    activate(a);
    auto privacy = CreateScreenPrivacy();
    int told = 0;
    QVERIFY(privacy->WatchFullScreen([&] { ++told; }));
    QTest::qWait(50);
    QCOMPARE(told, 0);
    QVERIFY(!privacy->FullScreenInFront());
    setFullScreen(a, true);
    QTRY_COMPARE(told, 1);
    QVERIFY(privacy->FullScreenInFront());
    setFullScreen(b, true);  // not the active window: nothing to tell
    QTest::qWait(50);
    QCOMPARE(told, 1);
    activate(b);
    QTRY_COMPARE(told, 2);
    QVERIFY(privacy->FullScreenInFront());
    setFullScreen(a, false);  // no longer watched
    QTest::qWait(50);
    QCOMPARE(told, 2);
    setFullScreen(b, false);
    QTRY_COMPARE(told, 3);
    QVERIFY(!privacy->FullScreenInFront());
    XDestroyWindow(d, a);
    XDestroyWindow(d, b);
    XCloseDisplay(d);
  }
};

int main(int argc, char** argv) {
  if (!StartXvfb()) {
    fprintf(stderr, "no Xvfb display could be started\n");
    StopXvfb();
    return 1;
  }
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  int rc;
  {
    QApplication app(argc, argv);
    X11ServicesTest test;
    rc = QTest::qExec(&test, argc, argv);
  }
  StopXvfb();
  return rc;
}

#include "X11ServicesTest.moc"
