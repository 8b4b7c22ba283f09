#!/usr/bin/env python3
"""Hostile answers and an unwritable store, against the real program under a private Xvfb
with fake services on 127.0.0.1 (faults_server.py), the clock inside trading hours,
RefreshTime 3 and ten watch-list entries:

  xueqiu-nested   a XueQiu answer of 50,000 nested arrays: the program stays up and ticks
  remote-nested   a remote-info page with 60,000 nested arrays: the program starts and ticks
  xueqiu-endless  a XueQiu body that never ends: peak memory stays under 100 MB and the
                  source keeps being asked (each fetch ends at the size cap, not at the wait)
  tencent-names   names "A<br>B<br>C" and 5,000 characters long: the window stays narrower
                  than the screen
  tencent-late    both sources fail at the first show, good quotes come later: the window
                  shows the rows (codes and names with "--") from the first paint and keeps
                  them
  readonly-close  the store cannot be written when F2 closes the program after the window
                  was moved (a position to store): the error box
                  appears once and the exit code is 0 (on a display of its own, as F2 is a
                  global key)

usage: hostile.py QUOVIX_BINARY FAULTS_CONFIG_BINARY FAULTS_SERVER_SCRIPT [CASE...]
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else
                                                   __file__)))
import faults_lib as L  # noqa: E402

SCREEN_WIDTH = 1280  # the Xvfb screen of faults_lib
MIN_WINDOW_HEIGHT = 20  # the quote window's least client height
MEMORY_BOUND_KB = 100 * 1024
STORE_FOLDER = "{YS_0QY580K7-7235-95G2-W41Q-07T58305491T}"
REFUSED = "http://127.0.0.1:9"


def xdo(display, *args):
    r = subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return r.stdout.split()


def quote_window(display, pid):
    ids = xdo(display, "search", "--all", "--onlyvisible", "--pid", str(pid), "--class",
              "^TFrmMain$")
    return ids[0] if ids else None


def geometry(display, win):
    """(width, height) of a window, or None."""
    out = dict(kv.split("=", 1) for kv in xdo(display, "getwindowgeometry", "--shell", win)
               if "=" in kv)
    return (int(out["WIDTH"]), int(out["HEIGHT"])) if "WIDTH" in out else None


class Case:
    def __init__(self, name, tencent="ok", xueqiu=None, remote=None, seconds=16):
        self.name, self.tencent_mode, self.xueqiu_mode = name, tencent, xueqiu
        self.remote_mode, self.seconds = remote, seconds
        self.errors, self.facts = [], {}
        self.first_size = None

    def start(self, s, quovix, config):
        tencent = REFUSED
        if self.tencent_mode:
            tencent = s.start_server("tencent", self.tencent_mode)[0]
        xueqiu, self.xueqiu_log = REFUSED, None
        if self.xueqiu_mode:
            xueqiu, self.xueqiu_log = s.start_server("xueqiu", self.xueqiu_mode)
        remote = ""
        if self.remote_mode:
            remote = s.start_server("remote", self.remote_mode)[0] + "/info.html"
        self.data = s.data_dir(config, L.TEN_CODES, 3)
        env = s.program_env(self.data, tencent, xueqiu, remote=remote)
        self.display = s.display
        self.started = time.monotonic()
        self.p, self.trace = s.start_program([quovix], env)

    def poll(self):
        if self.first_size is None and L.trace(self.trace)[0] is not None:
            win = quote_window(self.display, self.p.pid)
            self.first_size = win and geometry(self.display, win)
        return time.monotonic() - self.started < self.seconds

    def fail(self, text):
        self.errors.append(text)

    def check(self):
        first, ticks = L.trace(self.trace)
        if self.p.poll() is not None:
            return self.fail("the program ended (exit %s)" % self.p.returncode)
        if first is None:
            return self.fail("the window never painted")
        self.facts["ticks"] = len(ticks)
        if len(ticks) < 3:
            self.fail("only %d timer ticks" % len(ticks))
        hwm = L.proc_stat(self.p.pid)[2]
        self.facts["VmHWM"] = "%d kB" % hwm
        if self.xueqiu_log:
            asked = len(L.requests(self.xueqiu_log, "/v5/"))
            self.facts["XueQiu quote requests"] = asked
            if asked < 2:
                self.fail("the XueQiu source was asked %d times" % asked)
        win = quote_window(self.display, self.p.pid)
        self.size = win and geometry(self.display, win)
        self.facts["window"] = "%s -> %s" % (self.first_size, self.size)
        if not self.size:
            return self.fail("no visible quote window")
        self.check_more(hwm)

    def check_more(self, hwm):
        pass


class EndlessCase(Case):
    def check_more(self, hwm):
        if hwm > MEMORY_BOUND_KB:
            self.fail("peak memory %d kB (bound %d kB)" % (hwm, MEMORY_BOUND_KB))


class NamesCase(Case):
    def check_more(self, hwm):
        if self.size[0] >= SCREEN_WIDTH:
            self.fail("the window is %d px wide" % self.size[0])


class LateCase(Case):
    def check_more(self, hwm):
        if not self.first_size:
            return self.fail("no window size at the first paint")
        # The header and ten rows from the first paint on (codes and names with "--" while
        # both sources fail), the same rows with the late quotes: the height never changes,
        # and is many times the window's least height.
        if self.first_size[1] < 5 * MIN_WINDOW_HEIGHT or self.size[1] != self.first_size[1]:
            self.fail("the rows did not stay: %s -> %s" % (self.first_size, self.size))


CASES = [
    Case("xueqiu-nested", tencent=None, xueqiu="nested"),
    Case("remote-nested", remote="nested"),
    EndlessCase("xueqiu-endless", tencent=None, xueqiu="endless"),
    NamesCase("tencent-names", tencent="names"),
    LateCase("tencent-late", tencent="late"),
]


def readonly_close(quovix, config):
    """Returns (errors, facts)."""
    errors, facts = [], {}
    s = L.Session(prefix="quovix-hostile-close-")
    try:
        display = s.start_xvfb()
        tencent = s.start_server("tencent", "ok")[0]
        data = s.data_dir(config, L.TEN_CODES, 3)
        p, _ = s.start_program([quovix], s.program_env(data, tencent))
        if not L.wait_for(lambda: quote_window(display, p.pid), 20):
            return ["the quote window did not appear"], facts
        win = quote_window(display, p.pid)
        # The window is moved, so that closing has a new position to store.
        xdo(display, "windowmove", "--sync", win, "300", "200")
        # The store's folder becomes read-only; root ignores that, so a folder also stands
        # where SQLite would create its journal.
        store = os.path.join(data, STORE_FOLDER)
        os.mkdir(os.path.join(store, "Local.dat-journal"))
        os.chmod(store, 0o555)
        time.sleep(0.5)
        xdo(display, "key", "F2")

        def error_box():
            ids = xdo(display, "search", "--all", "--onlyvisible", "--pid", str(p.pid), "--name",
                      "^ 错误$")
            return ids[0] if ids else None
        seen = set()
        if not L.wait_for(error_box, 20):
            errors.append("no error box after F2")
        # Dismissed with Return; a box that was not ready for the key yet gets it again.
        for _ in range(5):
            box = error_box()
            if not box:
                break
            seen.add(box)
            time.sleep(0.5)
            xdo(display, "windowfocus", "--sync", box)
            time.sleep(0.3)
            xdo(display, "key", "--clearmodifiers", "Return")
            L.wait_for(lambda: p.poll() is not None, 2)
        facts["error boxes"] = len(seen)
        if len(seen) > 1:
            errors.append("%d error boxes" % len(seen))
        if not L.wait_for(lambda: p.poll() is not None, 20):
            errors.append("the program did not end")
        else:
            facts["exit code"] = p.returncode
            if p.returncode != 0:
                errors.append("exit code %d" % p.returncode)
        os.chmod(store, 0o755)
    finally:
        s.close()
    return errors, facts


def main():
    quovix, config = sys.argv[1], sys.argv[2]
    wanted = set(sys.argv[4:])
    cases = [c for c in CASES if not wanted or c.name in wanted]
    results = []
    s = L.Session(prefix="quovix-hostile-")
    try:
        s.start_xvfb()
        L.run_cases(s, cases, quovix, config)
        results = [(c.name, c.errors, c.facts) for c in cases]
    finally:
        s.close()
    if not wanted or "readonly-close" in wanted:
        results.append(("readonly-close",) + readonly_close(quovix, config))
    failed = 0
    for n, (name, errors, facts) in enumerate(results, 1):
        text = ", ".join("%s %s" % kv for kv in facts.items())
        if errors:
            failed += 1
            print("not ok %d - %s: %s (%s)" % (n, name, "; ".join(errors), text))
        else:
            print("ok %d - %s (%s)" % (n, name, text))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
