"""Pieces shared by the fault tests (faults.py) and the performance report (bench/perf):
a private Xvfb, the fake services of faults_server.py, prepared data folders and runs of the
real program with its diagnostics on (QUOVIX_TRACE=1 prints FIRST_PAINT and TICK lines).
Everything started here is ended by Session.close()."""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "faults_server.py")
TEN_CODES = ["sh600519", "sz000001", "sh600036", "sz000858", "sh601318",
             "sz300750", "sh600000", "sz002594", "sh601012", "sz000333"]


def show_mode(refresh_time, font_size=9, head=1):
    return json.dumps({"ShowCode": 1, "ShowName": 1, "ShowPrice": 1, "ShowZF": 1,
                       "ShowHead": head, "FontSize": font_size, "AlphaBlendValue": 230,
                       "RefreshTime": refresh_time}, separators=(",", ":"))


def wait_for(predicate, timeout, step=0.05):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


class Session:
    def __init__(self, prefix="quovix-faults-"):
        self.work = tempfile.mkdtemp(prefix=prefix, dir="/tmp")
        self.procs = []
        self.display = None
        self.counter = 0

    def path(self, name):
        return os.path.join(self.work, name)

    def fresh(self, name):
        self.counter += 1
        return self.path("%s-%d" % (name, self.counter))

    def spawn(self, argv, env=None, stdout=None, stderr=None, pass_fds=()):
        p = subprocess.Popen(argv, env=env, stdout=stdout or subprocess.DEVNULL,
                             stderr=stderr or subprocess.DEVNULL, pass_fds=pass_fds,
                             start_new_session=True)
        self.procs.append(p)
        return p

    def stop(self, p):
        if p.poll() is None:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except OSError:
                pass
        p.wait()

    def close(self):
        for p in reversed(self.procs):
            self.stop(p)
        shutil.rmtree(self.work, ignore_errors=True)

    def start_xvfb(self):
        # Xvfb picks a free display itself and writes its number to the descriptor.
        r, w = os.pipe()
        self.spawn(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x800x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(w,))
        os.close(w)
        data = b""
        end = time.monotonic() + 15
        while not data.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(r, 64)
            if not chunk:
                break
            data += chunk
        os.close(r)
        if not data.strip():
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + data.decode().strip()
        return self.display

    def start_server(self, service, mode, vary=False):
        """Starts a fake service; returns (base address, request log path)."""
        name = self.fresh("%s-%s" % (service, mode))
        port_file, log = name + ".port", name + ".log"
        open(log, "w").close()
        argv = [sys.executable, SERVER, service, mode, port_file, log] + (["--vary"] if vary else [])
        self.spawn(argv, stderr=open(name + ".err", "w"))
        if not wait_for(lambda: os.path.exists(port_file), 10):
            raise RuntimeError("fake %s service did not start" % service)
        with open(port_file) as f:
            return "http://127.0.0.1:%s" % f.read().strip(), log

    def data_dir(self, config_bin, codes=None, refresh_time=3, extra=()):
        """A prepared data folder (None for codes leaves the default list); returns its path."""
        d = self.fresh("data")
        os.makedirs(d)
        env = dict(os.environ, QUOVIX_DATA_DIR=d)
        cmds = [["set", "ShowMode_Json", show_mode(refresh_time)]]
        if codes:
            cmds.append(["list", ",".join(codes)])
        cmds += [["set", k, v] for k, v in extra]
        for c in cmds:
            subprocess.run([config_bin] + c, env=env, check=True, stdout=subprocess.DEVNULL)
        return d

    def program_env(self, data_dir, tencent, xueqiu="http://127.0.0.1:9",
                    xueqiu_home=None, remote="", trading=True, extra=None):
        run = self.fresh("run")
        os.makedirs(run, mode=0o700)
        env = dict(os.environ)
        # No session bus of the machine (its tray, portal or notification daemon) is reached.
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        env.update({
            "DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb", "XDG_RUNTIME_DIR": run,
            "QUOVIX_DATA_DIR": data_dir, "QUOVIX_TENCENT_URL": tencent,
            "QUOVIX_XUEQIU_URL": xueqiu, "QUOVIX_XUEQIU_HOME_URL": xueqiu_home or xueqiu + "/hq",
            "QUOVIX_REMOTE_INFO_URL": remote, "QUOVIX_TRACE": "1",
        })
        if trading:
            env["QUOVIX_ALWAYS_TRADING"] = "1"
        else:
            env.pop("QUOVIX_ALWAYS_TRADING", None)
        env.update(extra or {})
        return env

    def start_program(self, argv, env):
        """Starts the program; returns (process, trace file path)."""
        out = self.fresh("trace")
        p = self.spawn(argv, env=env, stdout=open(out, "w"), stderr=open(out + ".err", "w"))
        return p, out


def run_cases(session, cases, quovix, config):
    """Starts every case, then polls them all: poll() answers whether a case still runs, and
    once it has ended its check() judges what it left."""
    for c in cases:
        c.start(session, quovix, config)
    running = list(cases)
    while running:
        still = []
        for c in running:
            if c.poll():
                still.append(c)
            else:
                c.check()
        running = still
        time.sleep(0.2)


def trace(path):
    """(first paint in unix ns or None, list of tick times in unix ns) from a trace file."""
    first, ticks = None, []
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[0] == "FIRST_PAINT" and first is None:
                    first = int(parts[1])
                elif len(parts) == 2 and parts[0] == "TICK":
                    ticks.append(int(parts[1]))
    except OSError:
        pass
    return first, ticks


def quoted(path):
    """Whether a trace file shows a row (not the heading) with a price: the first quotes."""
    try:
        with open(path) as f:
            for line in f:
                if line.startswith("ROW ") and not line.startswith("ROW 0 "):
                    fields = line.split(" ", 3)[3].split("|")
                    if len(fields) > 2 and fields[2].strip() not in ("", "-", "--"):
                        return True
    except OSError:
        pass
    return False


def requests(log, prefix=""):
    """Times (unix ns) of the logged requests whose target starts with prefix."""
    out = []
    with open(log) as f:
        for line in f:
            ns, _, target = line.rstrip("\n").partition(" ")
            if target.startswith(prefix):
                out.append(int(ns))
    return out


def proc_stat(pid):
    """(utime + stime in clock ticks, VmRSS kB, VmHWM kB, RssAnon kB) of a running process."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = int(fields[11]) + int(fields[12])
    rss = hwm = anon = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("VmHWM:"):
                hwm = int(line.split()[1])
            elif line.startswith("RssAnon:"):
                anon = int(line.split()[1])
    return cpu, rss, hwm, anon
