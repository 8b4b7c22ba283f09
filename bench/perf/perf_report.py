#!/usr/bin/env python3
"""Performance report of the quote window against the floor program (one frameless label
window), measured side by side under a private Xvfb with fake services on 127.0.0.1.

Phases:
  1. start to first paint, RUNS times each, interleaved: the floor, the program on an existing
     data folder (quote service on loopback, and 100 ms away behind a delaying proxy), the
     program on a fresh data folder;
  1b. the longest gap between two ticks of a 16 ms heartbeat timer on the user-interface thread
     (QUOVIX_HEARTBEAT=1) while the Tencent service stalls, while the XueQiu service stalls and
     while the remote-info page stalls at start; resident memory over the floor after start and
     after the first-run settings dialog was opened and closed; the time to open the
     configuration file and read it with the raw key and with the password;
  2. for MINUTES minutes, RUNS instances of each at once: the floor, the program refreshing ten
     entries (RefreshTime 3, quotes that change at every request, clock inside trading hours)
     and the program idle outside trading hours; resident memory and processor time from
     /proc; column paints counted from the program's trace lines; meanwhile two runs under
     callgrind (changing and unchanged quotes) count the instructions per refresh.
After phases 1b and 2 the resident and private sizes by mapping (/proc/PID/smaps: each
library, font files, heap, anonymous memory) are printed for the floor, the program after
start, after the settings dialog and at the end of phase 2 (MINUTES 60: an hour's soak).
Every figure is the median over the runs. Usage: see perf_report.sh.
"""
import argparse
import glob
import hashlib
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import faults_lib as L  # noqa: E402
import smaps  # noqa: E402
from idle_report import closed_clock_env  # noqa: E402

CLK_TCK = os.sysconf("SC_CLK_TCK")
# The functions counted, by name up to their parameter lists: "NAME(" is found in
# callgrind_annotate's lines and "NAME(*" is the toggle's pattern (callgrind matches "*"), so a
# changed parameter list (RefreshStock took the markets' flags) still matches.
REFRESH_FN = "TFrmMain::RefreshStock("
# A refresh's fetch runs on a worker thread and its result is applied in a posted task.
CHAIN_FN = "TCurStockAPI::ShowStockList("
APPLY_FN = "TFrmMain::FetchApplied("
PAINT_FN = "TQuoteLabel::paintEvent("
PARSE_FN = "TStockAPI_TX::ParseAnswer("
DECODE_FN = "RTDecodeLenient("
FETCH_FN = "curl_easy_perform"
SETTEXT_FN = "TQuoteLabel::SetText("
COUNTED = (REFRESH_FN, CHAIN_FN, APPLY_FN, PAINT_FN, PARSE_FN, DECODE_FN, FETCH_FN, SETTEXT_FN)


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


class Report:
    def __init__(self, args):
        self.args = args
        self.build = os.path.abspath(args.build)
        self.quovix = os.path.join(self.build, "app", "quovix")
        self.floor = os.path.join(self.build, "bench", "floor", "quovix-floor")
        self.config = os.path.join(self.build, "tests", "e2e", "faults_config")
        for f in (self.quovix, self.floor, self.config):
            if not os.access(f, os.X_OK):
                sys.exit("missing %s: build %s first" % (f, self.build))
        self.s = L.Session("quovix-perf-")
        self.rows = []
        self.maps = {}  # column title -> smaps table (median over the runs)

    def floor_env(self):
        """The floor's environment. Without a session bus the program sets
        DBUS_SESSION_BUS_ADDRESS=disabled: for itself; the floor gets the same, or its Qt would
        autolaunch a bus (dbus-launch) at every start, slowing its start and leaving the bus
        behind."""
        env = dict(os.environ, DISPLAY=self.s.display, QT_QPA_PLATFORM="xcb")
        env.setdefault("DBUS_SESSION_BUS_ADDRESS", "disabled:")
        return env

    def log(self, text):
        print("# " + text, file=sys.stderr, flush=True)

    # ---- phase 1: start to first paint
    def first_paint(self, argv, env, quotes=None):
        """Start to first paint in ms (None when none came); with quotes (a list), the start to
        the first quotes on screen is appended to it (the trace is watched every millisecond,
        read again only when it grew)."""
        t0 = time.time_ns()
        p, out = self.s.start_program(argv, env)
        ok = L.wait_for(lambda: L.trace(out)[0] is not None or p.poll() is not None, 30, 0.01)
        first = L.trace(out)[0]
        if quotes is not None and ok and first is not None:
            seen = [-1]

            def grown_and_quoted():
                size = os.path.getsize(out) if os.path.exists(out) else 0
                if size == seen[0]:
                    return False
                seen[0] = size
                return L.quoted(out)
            if L.wait_for(grown_and_quoted, 10, 0.001):
                quotes.append((time.time_ns() - t0) / 1e6)
        time.sleep(0.3)
        self.s.stop(p)
        if not ok or first is None:
            self.log("no first paint from %s" % argv[0])
            return None
        return (first - t0) / 1e6

    def start_delay_proxy(self, base, delay_ms):
        """A proxy that puts the service at base delay_ms away; returns its base address."""
        port_file = self.s.fresh("proxy") + ".port"
        self.s.spawn([sys.executable, os.path.join(HERE, "delay_proxy.py"),
                      base.rsplit(":", 1)[1], str(delay_ms), port_file])
        if not L.wait_for(lambda: os.path.exists(port_file), 10):
            raise RuntimeError("the delaying proxy did not start")
        with open(port_file) as f:
            return "http://127.0.0.1:%s" % f.read().strip()

    def phase_start(self, tencent):
        floor_env = self.floor_env()
        existing = self.s.data_dir(self.config, L.TEN_CODES, 3)
        delayed = self.start_delay_proxy(tencent, 100)
        times = {"floor": [], "existing": [], "delayed": [], "fresh": []}
        if self.args.before:
            times.update({"before existing": [], "before delayed": []})
        # Start to the first quotes on screen, existing data folder, service on loopback.
        quotes = {"quotes": [], "before quotes": []}
        for i in range(self.args.runs + 1):  # the first round warms the caches and is dropped
            q = {"quotes": [], "before quotes": []}
            got = {"floor": self.first_paint([self.floor], floor_env)}
            got["existing"] = self.first_paint([self.quovix], self.s.program_env(existing, tencent),
                                               q["quotes"])
            got["delayed"] = self.first_paint([self.quovix], self.s.program_env(existing, delayed))
            fresh_dir = self.s.fresh("fresh")
            got["fresh"] = self.first_paint([self.quovix], self.s.program_env(fresh_dir, tencent))
            if self.args.before:  # the earlier program, on the same folder, in the same round
                got["before existing"] = self.first_paint(
                    [self.args.before], self.s.program_env(existing, tencent), q["before quotes"])
                got["before delayed"] = self.first_paint(
                    [self.args.before], self.s.program_env(existing, delayed))
            if i > 0:
                for k, v in got.items():
                    times[k].append(v)
                for k, v in q.items():
                    quotes[k].extend(v)
        self.log("start times (ms): %r" % times)
        self.log("start to first quotes (ms): %r" % quotes)
        result = {k: median(v) for k, v in times.items()}
        result.update({k: median(v) for k, v in quotes.items()})
        return result

    # ---- phase 1b: heartbeat gaps under stalls, memory over the floor, key open times
    @staticmethod
    def gaps(path):
        """(end in unix ns, length in ms) of the heartbeat's reported gaps."""
        out = []
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0] == "GAP":
                    out.append((int(parts[1]), int(parts[2])))
        return out

    def phase_heartbeat(self, tencent_ok, seconds):
        """Runs the three stall cases side by side; per case (first paint after start in ms,
        longest heartbeat gap in ms after the first paint)."""
        tx_stall, _ = self.s.start_server("tencent", "stall")
        xq_stall, _ = self.s.start_server("xueqiu", "stall")
        remote_stall, _ = self.s.start_server("remote", "stall")
        cases = {
            "tencent": dict(tencent=tx_stall),
            "xueqiu": dict(tencent="http://127.0.0.1:9", xueqiu=xq_stall),
            "remote": dict(tencent=tencent_ok, remote=remote_stall + "/info.html"),
        }
        runs = {}
        for name, kw in cases.items():
            d = self.s.data_dir(self.config, L.TEN_CODES, 3)
            env = self.s.program_env(d, extra={"QUOVIX_HEARTBEAT": "1"}, **kw)
            runs[name] = (time.time_ns(), *self.s.start_program([self.quovix], env))
        time.sleep(seconds)
        res = {}
        for name, (t0, p, out) in runs.items():
            first = L.trace(out)[0]
            alive = p.poll() is None
            self.s.stop(p)
            if first is None or not alive:
                self.log("heartbeat case %s: no first paint or ended" % name)
                res[name] = (None, None)
                continue
            # The show's own work ends with the first paint; from then on every gap counts.
            gaps = [ms for end, ms in self.gaps(out) if end - ms * 1e6 >= first]
            res[name] = ((first - t0) / 1e6, max(gaps, default=20))
            self.log("heartbeat %s: first paint %.0f ms, gaps %r" % (name, res[name][0], gaps))
        return res

    def settings_window(self):
        r = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^系统设置$"],
                           capture_output=True, text=True, env=dict(os.environ,
                                                                    DISPLAY=self.s.display))
        ids = r.stdout.split()
        return ids[0] if ids else None

    def phase_memory(self, tencent):
        """Resident memory (kB) of the floor, the program on a prepared data folder, and the
        program on a fresh one after its first-run settings dialog was opened and closed."""
        floor_env = self.floor_env()
        xenv = dict(os.environ, DISPLAY=self.s.display)
        res = {"floor": [], "plain": [], "dialog": [], "floor_anon": [], "plain_anon": [],
               "dialog_anon": []}
        maps = {"floor": [], "plain": [], "dialog": []}
        for _ in range(self.args.runs):
            fl = self.s.spawn([self.floor], env=floor_env)
            d = self.s.data_dir(self.config, L.TEN_CODES, 3)
            plain, _ = self.s.start_program([self.quovix], self.s.program_env(d, tencent))
            fresh_dir = self.s.fresh("fresh")
            dialog, _ = self.s.start_program([self.quovix], self.s.program_env(fresh_dir, tencent))
            if not L.wait_for(lambda: self.settings_window() is not None, 20, 0.2):
                self.log("the first-run settings dialog did not open")
                for p in (fl, plain, dialog):
                    self.s.stop(p)
                continue
            time.sleep(2)
            win = self.settings_window()
            subprocess.run(["xdotool", "windowfocus", "--sync", win], env=xenv,
                           stderr=subprocess.DEVNULL)
            subprocess.run(["xdotool", "key", "Escape"], env=xenv)
            if not L.wait_for(lambda: self.settings_window() is None, 10, 0.2):
                self.log("the settings dialog did not close")
            time.sleep(5)
            for _ in range(3):  # the median of three samples a second apart
                for key, p in (("floor", fl), ("plain", plain), ("dialog", dialog)):
                    if p.poll() is None:
                        stat = L.proc_stat(p.pid)
                        res[key].append(stat[1])
                        res[key + "_anon"].append(stat[3])
                        maps[key].append(smaps.by_mapping(p.pid))
                time.sleep(1)
            for p in (fl, plain, dialog):
                self.s.stop(p)
        for key, title in (("floor", "floor"), ("plain", "after start"),
                           ("dialog", "after dialog")):
            self.maps[title] = smaps.median_tables(maps[key])
            res[key + "_dirty"] = smaps.totals(self.maps[title])[2] if maps[key] else None
        return {k: median(v) if isinstance(v, list) else v for k, v in res.items()}

    def key_open(self):
        """Processor milliseconds from opening the configuration file to its first read, with the
        raw key and with the password: the sqlcipher shell's own timer (user and system time,
        which the machine's load does not inflate) around the first statement (the key is
        applied lazily, at the first read)."""
        pw = "quovix-perf"
        raw = "x'%s'" % hashlib.sha256(pw.encode()).hexdigest()
        res = {}
        for name, key in (("raw", raw), ("password", pw)):
            db = self.s.path("key-%s.db" % name)
            subprocess.run(["sqlcipher", db], input='PRAGMA key="%s";create table t(a);' % key,
                           text=True, check=True, stdout=subprocess.DEVNULL)
            first, again = [], []
            for _ in range(max(5, self.args.runs)):
                # The first open of a process also sets the crypto library up; the second
                # open, in the same process, is what every further open costs.
                script = ('PRAGMA key="%s";\n.timer on\nselect count(*) from t;\n.open %s\n'
                          'PRAGMA key="%s";\nselect count(*) from t;\n' % (key, db, key))
                out = subprocess.run(["sqlcipher", db], capture_output=True, text=True,
                                     input=script).stdout
                ms = [(float(u) + float(y)) * 1000 for u, y in re.findall(
                    r"Run Time: real [\d.]+ user ([\d.]+) sys ([\d.]+)", out)]
                if len(ms) >= 2:  # the first and the last statement are the two reads
                    first.append(ms[0])
                    again.append(ms[-1])
            res[name] = median(again)
            res[name + "_first"] = median(first)
        return res

    # ---- phase 2: memory, processor time, paints, callgrind
    def start_callgrind(self, server, label):
        d = self.s.data_dir(self.config, L.TEN_CODES, 3)
        out_file = self.s.fresh("callgrind-" + label) + ".out"
        argv = ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out_file,
                "--collect-atstart=no", "--toggle-collect=" + REFRESH_FN + "*",
                "--toggle-collect=" + CHAIN_FN + "*", "--toggle-collect=" + APPLY_FN + "*",
                "--toggle-collect=" + PAINT_FN + "*", self.quovix]
        p, trace = self.s.start_program(argv, self.s.program_env(d, server[0]))
        return {"p": p, "out": out_file, "log": server[1], "zeroed": None}

    def zero_callgrind(self, run):
        """Once the first show and one timer refresh are behind it, starts counting afresh."""
        if run["zeroed"] is None and len(L.requests(run["log"], "/q=")) >= 2:
            time.sleep(1)
            subprocess.run(["callgrind_control", "-z", str(run["p"].pid)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            run["zeroed"] = len(L.requests(run["log"], "/q="))

    def finish_callgrind(self, run):
        p = run["p"]
        if run["zeroed"] is None:
            self.log("callgrind run never reached its second refresh")
            self.s.stop(p)
            return None
        subprocess.run(["callgrind_control", "-d", str(p.pid)],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        refreshes = len(L.requests(run["log"], "/q=")) - run["zeroed"]
        self.s.stop(p)
        dumps = sorted(glob.glob(run["out"] + ".*"), key=os.path.getmtime)
        if not dumps:
            self.log("callgrind wrote no dump")
            return None
        return refreshes, self.inclusive(dumps[-1])

    def inclusive(self, out_file):
        text = subprocess.run(["callgrind_annotate", "--inclusive=yes", out_file],
                              capture_output=True, text=True).stdout
        found = {}
        for line in text.splitlines():
            m = re.match(r"\s*([\d,]+)\s+\(\s*[\d.]+%\)\s+(.*)$", line)
            if not m:
                continue
            ir, name = int(m.group(1).replace(",", "")), m.group(2)
            if name.lstrip().startswith("=>"):
                continue
            for key in COUNTED:
                if key in name and key not in found:
                    found[key] = ir
        return found

    def phase_steady(self, tencent_vary, tencent_vary_log, tencent_same, tencent_same_log,
                     cg_vary_server, cg_same_server):
        runs, seconds = self.args.runs, self.args.minutes * 60
        warm = min(120, seconds / 5)  # "minute 2" of a ten-minute run
        floor_env = self.floor_env()
        busy, idle, floors = [], [], []
        for _ in range(runs):
            floors.append(self.s.spawn([self.floor], env=floor_env))
            d = self.s.data_dir(self.config, L.TEN_CODES, 3)
            busy.append(self.s.start_program([self.quovix], self.s.program_env(d, tencent_vary)))
            d = self.s.data_dir(self.config, L.TEN_CODES, 3)
            # Every market closed on its own clock (a Saturday): the machine's time zone does
            # not decide it.
            env = self.s.program_env(d, tencent_same, trading=False, extra=closed_clock_env())
            idle.append(self.s.start_program([self.quovix], env))
        cg_runs = {"vary": self.start_callgrind(cg_vary_server, "vary"),
                   "same": self.start_callgrind(cg_same_server, "same")}

        start = time.monotonic()
        procs = {"floor": floors, "busy": [p for p, _ in busy], "idle": [p for p, _ in idle]}
        samples = {}  # (kind, index) -> list of (t, cpu, rss, hwm)

        def sample():
            t = time.monotonic() - start
            for kind, ps in procs.items():
                for i, p in enumerate(ps):
                    if p.poll() is None:
                        samples.setdefault((kind, i), []).append((t, *L.proc_stat(p.pid)))

        cg_result = {}
        cg_end = min(seconds, self.args.callgrind_seconds)
        while time.monotonic() - start < seconds:
            sample()
            for run in cg_runs.values():
                self.zero_callgrind(run)
            if not cg_result and time.monotonic() - start > cg_end:
                cg_result = {k: self.finish_callgrind(r) for k, r in cg_runs.items()}
            time.sleep(2)
        sample()
        title = "after %g min" % self.args.minutes
        self.maps["floor, " + title] = smaps.median_tables(
            [smaps.by_mapping(p.pid) for p in floors if p.poll() is None])
        self.maps["refreshing, " + title] = smaps.median_tables(
            [smaps.by_mapping(p.pid) for p, _ in busy if p.poll() is None])
        if not cg_result:
            cg_result = {k: self.finish_callgrind(r) for k, r in cg_runs.items()}

        alive = {k: sum(p.poll() is None for p in ps) for k, ps in procs.items()}
        res = {"alive": alive, "warm": warm, "seconds": seconds}
        for kind in procs:
            hwm, rss, rss_warm, cpu, slope, anon = [], [], [], [], [], []
            for i in range(runs):
                ss = samples.get((kind, i), [])
                if len(ss) < 2:
                    continue
                at_warm = min(ss, key=lambda s: abs(s[0] - warm))
                last = ss[-1]
                hwm.append(last[3])
                anon.append(last[4])
                rss.append(last[2])
                rss_warm.append(at_warm[2])
                cpu.append(100.0 * (last[1] - at_warm[1]) / CLK_TCK / (last[0] - at_warm[0]))
                tail = [s for s in ss if s[0] >= warm]
                if len(tail) >= 2:
                    slope.append(statistics.linear_regression([s[0] for s in tail],
                                                              [s[2] for s in tail]).slope * 60)
            res[kind] = {"hwm": median(hwm), "rss": median(rss), "rss_warm": median(rss_warm),
                         "cpu": median(cpu), "slope": median(slope),
                         "anon": median(anon)}
        # Column paints in the refreshing programs after their first refresh.
        paints = []
        for (p, trace), _ in zip(busy, range(runs)):
            with open(trace) as f:
                paints.append(sum(1 for line in f if line.startswith("PAINT ")))
        res["busy_paints"] = median(paints)
        res["busy_refreshes"] = len(L.requests(tencent_vary_log, "/q=")) / runs
        res["idle_fetches"] = len(L.requests(tencent_same_log, "/q=")) / runs
        res["idle_paints"] = median(
            [sum(1 for line in open(t) if line.startswith("PAINT ")) for _, t in idle])
        res["callgrind"] = cg_result
        return res

    def unchanged_paints(self, tencent, tencent_log):
        """Column paints during refreshes whose quotes do not change (after the first)."""
        counts = []
        d = self.s.data_dir(self.config, L.TEN_CODES, 3)
        p, trace = self.s.start_program([self.quovix], self.s.program_env(d, tencent))
        L.wait_for(lambda: len(L.requests(tencent_log, "/q=")) >= 2, 20)
        time.sleep(0.5)
        with open(trace) as f:
            before = sum(1 for line in f if line.startswith("PAINT "))
        n0 = len(L.requests(tencent_log, "/q="))
        L.wait_for(lambda: len(L.requests(tencent_log, "/q=")) >= n0 + self.args.unchanged_refreshes,
                   10 + 5 * self.args.unchanged_refreshes)
        time.sleep(0.5)
        with open(trace) as f:
            after = sum(1 for line in f if line.startswith("PAINT "))
        counts = after - before, len(L.requests(tencent_log, "/q=")) - n0
        self.s.stop(p)
        return counts

    def run(self):
        try:
            self.s.start_xvfb()
            vary, vary_log = self.s.start_server("tencent", "ok", vary=True)
            same, same_log = self.s.start_server("tencent", "ok")
            cg_vary = self.s.start_server("tencent", "ok", vary=True)
            cg_same = self.s.start_server("tencent", "ok")
            start_srv, _ = self.s.start_server("tencent", "ok")
            unch_srv, unch_log = self.s.start_server("tencent", "ok")
            if self.args.memory_only:
                self.print_table(None, None, None, None, None, self.phase_memory(start_srv))
                return
            self.log("phase 1: start to first paint, %d runs" % self.args.runs)
            st = self.phase_start(start_srv)
            self.log("heartbeat under stalled services, %g s" % self.args.stall_seconds)
            beat = self.phase_heartbeat(start_srv, self.args.stall_seconds)
            self.log("resident memory over the floor, with and without the settings dialog")
            mem = self.phase_memory(start_srv)
            keys = self.key_open()
            self.log("load during the run: %s" % open("/proc/loadavg").read().strip())
            if self.args.skip_steady:
                self.print_table(st, None, None, keys, beat, mem)
                return
            self.log("unchanged quotes: counting column paints")
            unchanged = self.unchanged_paints(unch_srv, unch_log)
            self.log("phase 2: %g minutes, %d instances each" % (self.args.minutes, self.args.runs))
            steady = self.phase_steady(vary, vary_log, same, same_log, cg_vary, cg_same)
        finally:
            self.s.close()
        self.print_table(st, unchanged, steady, keys, beat, mem)

    def print_table(self, st, unchanged, sd, keys, beat, mem):
        rows = []

        def ratio(a, b):
            return a / b if a is not None and b else None

        def add(name, value, unit="", target="", met=None):
            rows.append((name, value, unit, target,
                         "" if met is None else ("yes" if met else "NO")))

        def fmt(v, unit):
            if v is None:
                return "-"
            if isinstance(v, str):
                return v
            if unit == "x":
                return "%.2fx" % v
            if unit == "%":
                return "%.3f %%" % v
            if unit == "Ir":
                return "{:,} Ir".format(int(round(v)))
            if unit == "ms" and abs(v) < 10:
                return "%.2f ms" % v
            if unit:
                return "%.1f %s" % (v, unit)
            return "%g" % v

        if st is not None:
            fl, ex, de, fr = st["floor"], st["existing"], st["delayed"], st["fresh"]
            add("start to first paint, floor", fl, "ms", "(reference)")
            add("start to first paint, existing data folder, service on loopback", ex, "ms")
            r = ratio(ex, fl)
            add("  ratio to floor", r, "x", "<= 1.3x", r is not None and r <= 1.3)
            add("start to first paint, existing data folder, service 100 ms away", de, "ms")
            r = ratio(de, fl)
            add("  ratio to floor", r, "x", "<= 1.3x", r is not None and r <= 1.3)
            add("start to first paint, fresh data folder", fr, "ms")
            add("  ratio to floor, fresh data folder", ratio(fr, fl), "x", "(no target)")
            add("start to first quotes, existing data folder, service on loopback",
                st["quotes"], "ms", "(no later than before)")
            if "before existing" in st:
                for key, where in (("before existing", "on loopback"),
                                   ("before delayed", "100 ms away")):
                    add("start to first paint, the --before program, service %s" % where,
                        st[key], "ms")
                    add("  ratio to floor", ratio(st[key], fl), "x", "(before)")
                add("start to first quotes, the --before program, service on loopback",
                    st["before quotes"], "ms", "(before)")
            for name, label in (("tencent", "Tencent service stalls"),
                                ("xueqiu", "XueQiu service stalls"),
                                ("remote", "remote-info page stalls at start")):
                first, gap = beat[name]
                add("longest UI heartbeat gap, %s" % label, gap, "ms", "<= 50 ms",
                    gap is not None and gap <= 50)
                add("  start to first paint meanwhile", first, "ms")
        mb = lambda a, b: (a - b) / 1024 if a is not None and b is not None else None  # noqa: E731
        add("resident memory (VmRSS), floor", mem["floor"], "kB", "(reference)")
        d = mb(mem["plain"], mem["floor"])
        add("  over the floor after start", d, "MB", "<= +10 MB", d is not None and d <= 10)
        d = mb(mem["plain_anon"], mem["floor_anon"])
        add("    of it private memory (RssAnon); the rest is library code and fonts", d, "MB",
            "(explains)")
        d = mb(mem["plain_dirty"], mem["floor_dirty"])
        add("    of it private dirty (smaps Private_Dirty)", d, "MB", "<= +3 MB",
            d is not None and d <= 3)
        d = mb(mem["dialog"], mem["floor"])
        add("  over the floor, settings dialog opened and closed", d, "MB", "<= +12 MB",
            d is not None and d <= 12)
        d = mb(mem["dialog_dirty"], mem["floor_dirty"])
        add("    of it private dirty (smaps Private_Dirty)", d, "MB", "(explains)")
        d = mb(mem["dialog"], mem["plain"])
        add("  dialog opened and closed vs never opened", d, "MB", "<= 1 MB",
            d is not None and d <= 1)
        d = mb(mem["dialog_anon"], mem["plain_anon"])
        add("    of it private memory (RssAnon); the rest is library code", d, "MB", "(explains)")
        if keys is not None:
            add("open to first read, processor time, raw key", keys["raw"], "ms", "< 1 ms",
                keys["raw"] is not None and keys["raw"] < 1)
            add("open to first read, processor time, password", keys["password"], "ms",
                "(before)")
            add("  first open of a process (crypto set-up), raw key", keys["raw_first"], "ms")
            add("  first open of a process (crypto set-up), password", keys["password_first"], "ms")
        if sd is None:
            self.print_rows(rows, fmt, "memory figures only" if st is None
                            else "start figures only")
            return
        f, b, i = sd["floor"], sd["busy"], sd["idle"]
        mins, warm = sd["seconds"] / 60, sd["warm"] / 60
        add("peak resident (VmHWM), floor", f["hwm"], "kB", "(reference)")
        add("peak resident (VmHWM), refreshing, after %g min" % mins, b["hwm"], "kB")
        r = ratio(b["hwm"], f["hwm"])
        add("  ratio to floor", r, "x", "<= 1.3x", r is not None and r <= 1.3)
        add("steady resident (VmRSS), floor", f["rss"], "kB", "(reference)")
        add("steady resident (VmRSS), refreshing, after %g min" % mins, b["rss"], "kB")
        r = ratio(b["rss"], f["rss"])
        add("  ratio to floor", r, "x", "<= 1.3x", r is not None and r <= 1.3)
        add("  private part (RssAnon), floor", f["anon"], "kB", "(reference)")
        add("  private part (RssAnon), refreshing", b["anon"], "kB")
        add("  private part, ratio to floor", ratio(b["anon"], f["anon"]), "x", "(explains)")
        grow = (b["rss"] - b["rss_warm"]
                if b["rss"] is not None and b["rss_warm"] is not None else None)
        add("VmRSS growth, minute %g to minute %g" % (warm, mins), grow, "kB",
            "none (<= 1 %)", grow is not None and grow <= 0.01 * b["rss_warm"])
        add("  trend of VmRSS over that span", b["slope"], "kB/min", "(about 0)")
        add("processor time, idle outside trading hours", i["cpu"], "%", "< 0.1 %",
            i["cpu"] is not None and i["cpu"] < 0.1)
        add("  fetches of the idle programs (first show only)", sd["idle_fetches"])
        add("processor time, floor", f["cpu"], "%", "(reference)")
        add("processor time, refreshing 10 entries (RefreshTime 3)", b["cpu"], "%", "< 0.5 %",
            b["cpu"] is not None and b["cpu"] < 0.5)
        add("  refreshes per refreshing program in the run", sd["busy_refreshes"])
        for label, key in (("changing quotes", "vary"), ("unchanged quotes", "same")):
            cg = sd["callgrind"].get(key)
            if not cg or not cg[0]:
                add("instructions per timer refresh, %s" % label, None, "Ir", "(measured)")
                continue
            n, tot = cg
            per = lambda k: tot.get(k, 0) / n  # noqa: E731
            add("instructions per timer refresh, %s (%d refreshes)" % (label, n),
                per(REFRESH_FN) + per(CHAIN_FN) + per(APPLY_FN) + per(PAINT_FN), "Ir",
                "(measured)")
            add("  fetch (libcurl)", per(FETCH_FN), "Ir")
            add("  decode (GBK) and parse the answer", per(DECODE_FN) + per(PARSE_FN), "Ir")
            add("  assign changed column texts", per(SETTEXT_FN), "Ir")
            add("  redraw of the columns", per(PAINT_FN), "Ir")
        add("column paints in %d refreshes with unchanged quotes" % unchanged[1], unchanged[0], "",
            "0", unchanged[0] == 0 and unchanged[1] > 0)
        add("column paints while quotes change (per program)", sd["busy_paints"], "",
            "(> 0: counter works)")
        add("column paints of an idle program (its first show paints 4)", sd["idle_paints"])
        add("programs still running at the end (floor/refreshing/idle)",
            "%(floor)d/%(busy)d/%(idle)d" % sd["alive"], "", "all %d" % self.args.runs,
            all(v == self.args.runs for v in sd["alive"].values()))

        self.print_rows(rows, fmt, "%g-minute steady run" % mins)

    def print_maps(self):
        order = ["floor", "after start", "after dialog"]
        order += sorted(k for k in self.maps if k not in order)
        smaps.print_table([(k, self.maps.get(k)) for k in order], self.args.maps_min_kb)

    def print_rows(self, rows, fmt, what):
        w = max(len(r[0]) for r in rows)
        print()
        print("Quovix performance report (median of %d runs; %s)" % (self.args.runs, what))
        print("%-*s  %16s  %-22s  %s" % (w, "figure", "value", "target", "met"))
        print("-" * (w + 48))
        for name, value, unit, target, met in rows:
            print("%-*s  %16s  %-22s  %s" % (w, name, fmt(value, unit), target, met))
        self.print_maps()


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(ROOT, "build-perf"))
    ap.add_argument("--minutes", type=float, default=10.0)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--callgrind-seconds", type=float, default=90.0)
    ap.add_argument("--unchanged-refreshes", type=int, default=3)
    ap.add_argument("--stall-seconds", type=float, default=15.0)
    ap.add_argument("--skip-steady", action="store_true",
                    help="only the start, heartbeat, memory and key figures")
    ap.add_argument("--memory-only", action="store_true",
                    help="only the memory figures and the table by mapping")
    ap.add_argument("--before", metavar="QUOVIX",
                    help="an earlier build's program, started in the same rounds of the "
                         "first-paint phase on the same data folder (before and after in one run)")
    ap.add_argument("--maps-min-kb", type=int, default=100,
                    help="the table by mapping lists mappings this far from the floor's")
    Report(ap.parse_args()).run()


if __name__ == "__main__":
    main()
