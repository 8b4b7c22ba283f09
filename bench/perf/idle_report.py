#!/usr/bin/env python3
"""The idle report: what the quote program costs while it waits, and its start on two font
sets, beside the floor program (one frameless label window), each on its own Xvfb with fake
services on 127.0.0.1.

Phases:
  1. for MINUTES minutes (after a WARM-second settling), at once: the floor, the program with
     every market closed (libfaketime: a Saturday noon in Shanghai, the monotonic clock real)
     and the program trading (QUOVIX_ALWAYS_TRADING: ten entries every 3 s, quotes changing at
     every request); with --before the earlier program in both states too. Per program: CPU
     seconds per hour from /proc/PID/stat (every thread, ended ones included) and from the
     threads' /proc/PID/task/*/schedstat (nanoseconds; live threads only), and wakeups per
     minute: the times the main thread and all threads were put on a processor (schedstat's
     third field) and their voluntary context switches (status). The programs run without
     their trace lines (QUOVIX_TRACE=0). Threads that ended between two readings (a fetch's
     worker) count in the first CPU figure only.
  2. start to first paint and to the first quotes on screen, RUNS interleaved rounds (one more
     first, dropped), on a small fixed font set (a fonts.conf written here: DejaVu and one CJK
     face) and on the machine's full set: the floor, the program and, with --before, the
     earlier program; medians and ratios to the floor.

usage: idle_report.py --build BUILD [--before OLD_QUOVIX] [--minutes 5] [--runs 9]
       [--skip-idle] [--skip-start]
"""
import argparse
import glob
import os
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import faults_lib as L  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
# A Saturday: every market is closed on its own clock (Shanghai 12:00, New York Friday 23:00).
CLOSED_INSTANT = "@2026-01-10 04:00:00"
CJK_FONT_NAMES = ("wqy-microhei.ttc", "NotoSansCJK-Regular.ttc", "wqy-zenhei.ttc",
                  "DroidSansFallbackFull.ttf", "uming.ttc")


def libfaketime():
    out = subprocess.run(["dpkg", "-L", "libfaketime"], capture_output=True, text=True).stdout
    for line in out.splitlines():
        if line.endswith("/libfaketime.so.1"):
            return line
    sys.exit("libfaketime is not installed (bash scripts/setup.sh installs it)")


def closed_clock_env():
    """The environment that puts a program on a Saturday (the tick count stays real)."""
    return {"LD_PRELOAD": libfaketime(), "FAKETIME": CLOSED_INSTANT,
            "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def task_counts(pid):
    """(cpu ns, runs, voluntary switches) of the main thread and summed over the live threads,
    and the number of live threads."""
    main = total = None
    threads = 0
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            with open(task + "/schedstat") as f:
                ns, _, runs = (int(x) for x in f.read().split()[:3])
            vol = 0
            with open(task + "/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        vol = int(line.split()[1])
        except (OSError, ValueError):
            continue
        threads += 1
        c = (ns, runs, vol)
        total = c if total is None else tuple(a + b for a, b in zip(total, c))
        if task.endswith("/%d" % pid):
            main = c
    return main, total, threads


def stat_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # utime + stime of every thread, ended ones too


def write_small_fonts(work):
    """A fonts.conf with DejaVu and one CJK face, and its own cache folder."""
    faces = []
    for root in ("/usr/share/fonts",):
        for dirpath, _, files in os.walk(root):
            for name in files:
                if name in ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf"):
                    faces.append(os.path.join(dirpath, name))
    cjk = None
    for want in CJK_FONT_NAMES:
        for dirpath, _, files in os.walk("/usr/share/fonts"):
            if want in files:
                cjk = os.path.join(dirpath, want)
                break
        if cjk:
            break
    if not faces or not cjk:
        sys.exit("the small font set needs DejaVu Sans and a CJK face (fonts-wqy-microhei)")
    folder = os.path.join(work, "fonts")
    os.makedirs(folder, exist_ok=True)
    for f in faces + [cjk]:
        dest = os.path.join(folder, os.path.basename(f))
        if not os.path.exists(dest):
            os.symlink(f, dest)
    conf = os.path.join(work, "fonts.conf")
    # Only the generic families' rules of the machine's configuration: its <dir> lines would
    # bring every installed face back.
    rules = "".join('  <include ignore_missing="yes">/etc/fonts/conf.d/%s</include>\n' % name
                    for name in ("45-latin.conf", "49-sansserif.conf", "60-latin.conf",
                                 "65-nonlatin.conf"))
    with open(conf, "w") as f:
        f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                "  <dir>%s</dir>\n  <cachedir>%s</cachedir>\n%s</fontconfig>\n"
                % (folder, os.path.join(work, "fontcache"), rules))
    env = dict(os.environ, FONTCONFIG_FILE=conf)
    subprocess.run(["fc-cache", "-f"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    count = subprocess.run(["fc-list"], env=env, capture_output=True, text=True).stdout
    return conf, len(count.splitlines())


class Report:
    def __init__(self, args):
        self.args = args
        build = os.path.abspath(args.build)
        self.quovix = os.path.join(build, "app", "quovix")
        self.floor = os.path.join(build, "bench", "floor", "quovix-floor")
        self.config = os.path.join(build, "tests", "e2e", "faults_config")
        for f in (self.quovix, self.floor, self.config) + ((args.before,) if args.before else ()):
            if not os.access(f, os.X_OK):
                sys.exit("missing %s" % f)
        self.sessions = []

    def log(self, text):
        print("# " + text, file=sys.stderr, flush=True)

    def session(self):
        s = L.Session("quovix-idle-")
        self.sessions.append(s)
        s.start_xvfb()
        return s

    def close(self):
        for s in self.sessions:
            s.close()

    @staticmethod
    def floor_env(s, extra=None):
        env = dict(os.environ, DISPLAY=s.display, QT_QPA_PLATFORM="xcb")
        env.setdefault("DBUS_SESSION_BUS_ADDRESS", "disabled:")
        env.update(extra or {})
        return env

    # ---- phase 1: the idle figures
    def phase_idle(self):
        programs = [("program", self.quovix)]
        if self.args.before:
            programs.append(("before", self.args.before))
        runs = {}  # name -> process
        s = self.session()
        runs["floor"] = s.spawn([self.floor], env=self.floor_env(s))
        for label, binary in programs:
            s = self.session()
            tencent, _ = s.start_server("tencent", "ok")
            d = s.data_dir(self.config, L.TEN_CODES, 3)
            # Without the diagnostics' trace lines (each refresh writes several): the program's
            # own cost.
            env = s.program_env(d, tencent, trading=False,
                                extra=dict(closed_clock_env(), QUOVIX_TRACE="0"))
            runs[label + ", every market closed"] = s.start_program([binary], env)[0]
            s = self.session()
            tencent, _ = s.start_server("tencent", "ok", vary=True)
            d = s.data_dir(self.config, L.TEN_CODES, 3)
            runs[label + ", trading, 10 entries every 3 s"] = s.start_program(
                [binary], s.program_env(d, tencent, extra={"QUOVIX_TRACE": "0"}))[0]
        time.sleep(self.args.warm)
        first = {}
        for name, p in runs.items():
            first[name] = (time.monotonic(), stat_ticks(p.pid)) + task_counts(p.pid)
        seconds = self.args.minutes * 60
        peak_threads = {name: 0 for name in runs}
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            time.sleep(min(5, max(0.1, end - time.monotonic())))
            for name, p in runs.items():
                if p.poll() is None:
                    peak_threads[name] = max(peak_threads[name], task_counts(p.pid)[2])
        rows = []
        for name, p in runs.items():
            if p.poll() is not None:
                rows.append((name, None))
                continue
            t1, ticks1, main1, total1, threads1 = (time.monotonic(), stat_ticks(p.pid)) + \
                task_counts(p.pid)
            t0, ticks0, main0, total0, _ = first[name]
            span = t1 - t0
            hour, minute = 3600.0 / span, 60.0 / span
            rows.append((name, {
                "cpu_stat": (ticks1 - ticks0) / CLK_TCK * hour,
                "cpu_ns": (total1[0] - total0[0]) / 1e9 * hour,
                "main_runs": (main1[1] - main0[1]) * minute,
                "all_runs": (total1[1] - total0[1]) * minute,
                "all_vol": (total1[2] - total0[2]) * minute,
                "threads": "%d (up to %d)" % (threads1, peak_threads[name]),
                "span": span}))
        return rows

    # ---- phase 2: first paint on two font sets
    def first_paint(self, s, argv, env, quotes=None):
        t0 = time.time_ns()
        p, out = s.start_program(argv, env)
        ok = L.wait_for(lambda: L.trace(out)[0] is not None or p.poll() is not None, 30, 0.005)
        first = L.trace(out)[0]
        if quotes is not None and ok and first is not None:
            if L.wait_for(lambda: L.quoted(out), 10, 0.002):
                quotes.append((time.time_ns() - t0) / 1e6)
        time.sleep(0.2)
        s.stop(p)
        return None if first is None else (first - t0) / 1e6

    def phase_start(self, font_sets):
        s = self.session()
        tencent, _ = s.start_server("tencent", "ok")
        existing = s.data_dir(self.config, L.TEN_CODES, 3)
        results = {}
        for set_name, extra in font_sets:
            times = {"floor": [], "program": [], "before": []}
            quotes = {"program": [], "before": []}
            for i in range(self.args.runs + 1):
                got = {"floor": self.first_paint(s, [self.floor], self.floor_env(s, extra))}
                q = {"program": [], "before": []}
                got["program"] = self.first_paint(
                    s, [self.quovix], s.program_env(existing, tencent, extra=extra),
                    q["program"])
                if self.args.before:
                    got["before"] = self.first_paint(
                        s, [self.args.before], s.program_env(existing, tencent, extra=extra),
                        q["before"])
                if i > 0:
                    for k, v in got.items():
                        times[k].append(v)
                    for k, v in q.items():
                        quotes[k].extend(v)
            self.log("%s: first paint %r, first quotes %r" % (set_name, times, quotes))
            results[set_name] = ({k: median(v) for k, v in times.items()},
                                 {k: median(v) for k, v in quotes.items()})
        return results

    def run(self):
        print("Machine: %d cores, load average %s (shared with other work)" % (
            os.cpu_count(), " ".join(open("/proc/loadavg").read().split()[:3])))
        if not self.args.skip_idle:
            rows = self.phase_idle()
            print()
            print("| program | CPU s/h (stat) | CPU s/h (schedstat) | wakeups/min main thread | "
                  "wakeups/min all threads | voluntary switches/min | threads |")
            print("|---|---|---|---|---|---|---|")
            for name, r in rows:
                if r is None:
                    print("| %s | ended | | | | | |" % name)
                    continue
                print("| %s | %.3f | %.3f | %.2f | %.2f | %.2f | %s |" % (
                    name, r["cpu_stat"], r["cpu_ns"], r["main_runs"], r["all_runs"],
                    r["all_vol"], r["threads"]))
            print("(over %.0f s after %d s of settling)" % (rows[0][1]["span"], self.args.warm))
        if not self.args.skip_start:
            conf, faces = write_small_fonts(self.sessions[0].work if self.sessions
                                            else self.session().work)
            full = subprocess.run(["fc-list"], capture_output=True, text=True).stdout
            sets = [("small set (%d faces)" % faces, {"FONTCONFIG_FILE": conf}),
                    ("full set (%d faces)" % len(full.splitlines()), {})]
            res = self.phase_start(sets)
            print()
            print("| font set | floor | program | ratio | before | ratio | first quotes | "
                  "before |")
            print("|---|---|---|---|---|---|---|---|")
            for name, (t, q) in res.items():
                def ms(v):
                    return "-" if v is None else "%.1f ms" % v

                def ratio(v):
                    return "-" if v is None or not t["floor"] else "%.2fx" % (v / t["floor"])
                print("| %s | %s | %s | %s | %s | %s | %s | %s |" % (
                    name, ms(t["floor"]), ms(t["program"]), ratio(t["program"]),
                    ms(t["before"]), ratio(t["before"]), ms(q["program"]), ms(q["before"])))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-perf")
    ap.add_argument("--before", help="an earlier build's quovix, measured beside")
    ap.add_argument("--minutes", type=float, default=5)
    ap.add_argument("--warm", type=int, default=30)
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--skip-idle", action="store_true")
    ap.add_argument("--skip-start", action="store_true")
    args = ap.parse_args()
    r = Report(args)
    # Stopped by a signal, it still ends what it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        r.run()
    finally:
        r.close()


if __name__ == "__main__":
    main()
