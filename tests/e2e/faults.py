#!/usr/bin/env python3
"""Fault injection over the real program: every case runs the program under a private Xvfb
against fake services on 127.0.0.1 (faults_server.py) that misbehave in one way, with the
clock inside trading hours, RefreshTime 3 and a watch list of ten entries. The cases run side
by side (each program has its own data folder and instance lock).

In every case the program must stay up, paint its window, keep its refresh timer ticking (it
fires for each refresh, every RefreshTime seconds in trading hours: the longest gap between two
ticks stays within those seconds plus the Tencent source's time-out plus a margin), keep its user-interface thread free (fetches and the announcement read
run on workers: a 16 ms heartbeat timer, QUOVIX_HEARTBEAT=1, never stops for a second, and
stops for more than 200 ms at most twice, for a loaded machine) and keep its peak memory in
bounds. When the Tencent source
misbehaves, the chain must fall over: the Tencent service sees six requests (one per refresh
while it keeps precedence) and no more, the XueQiu service keeps being asked after that. When
the XueQiu source misbehaves (the Tencent service refuses connections), it must be asked and
do no harm. A stalled XueQiu source or announcement service does not delay the start.

usage: faults.py QUOVIX_BINARY FAULTS_CONFIG_BINARY FAULTS_SERVER_SCRIPT [CASE...]
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(sys.argv[3] if len(sys.argv) > 3 else
                                                   __file__)))
import faults_lib as L  # noqa: E402

TIMER_MS = 3000  # RefreshTime 3: the timer fires when the next refresh is due
TENCENT_TIMEOUT_MS = 250  # connection and answer together
MARGIN_MS = 2000  # generous: the cases share two cores
GAP_BOUND_MS = TIMER_MS + TENCENT_TIMEOUT_MS + MARGIN_MS
MEMORY_GROWTH_KB = 10 * 1024
# The announcement read: 50 ms to connect, and the transfer ends after 60 seconds at most (or
# once it has moved less than a byte a second for 60 seconds).
REMOTE_BOUND_S = 60 + 15
# The XueQiu source waits at most this long for its answer (cookie visit included).
XUEQIU_BUDGET_S = 30
# Nothing the start waits for is on the network: a stalled service leaves it as it is (the
# bound is for a machine loaded by the cases running side by side).
START_BOUND_S = 15
# The user-interface thread: the heartbeat's longest stop, and how often it may stop for more
# than HEARTBEAT_LONG_MS (blocking fetches stopped it at every refresh).
HEARTBEAT_BOUND_MS = 1000
HEARTBEAT_LONG_MS = 200
HEARTBEAT_LONG_ALLOWED = 2
TENCENT_PRECEDENCE = 6  # failures the Tencent source survives while XueQiu succeeds


class Case:
    # 38 s: refreshes come about every 4 s once the XueQiu source answers (RefreshTime 3 and
    # the one-second timer), so the eighth refresh, the second after the Tencent source lost
    # its precedence, is due after about 28 s; the rest is room for a loaded machine.
    def __init__(self, name, tencent, xueqiu="ok", remote=None, seconds=38):
        self.name, self.tencent_mode, self.xueqiu_mode = name, tencent, xueqiu
        self.remote_mode, self.seconds = remote, seconds
        self.errors, self.facts = [], {}
        self.gap_bound_ms = GAP_BOUND_MS
        self.min_ticks = 3

    def start(self, s, quovix, config):
        if self.tencent_mode == "refused":
            self.tencent, self.tencent_log = "http://127.0.0.1:9", None
        else:
            self.tencent, self.tencent_log = s.start_server("tencent", self.tencent_mode)
        self.xueqiu, self.xueqiu_log = s.start_server("xueqiu", self.xueqiu_mode)
        remote = ""
        if self.remote_mode:
            remote, self.remote_log = s.start_server("remote", self.remote_mode)
            remote += "/info.html"
        data = s.data_dir(config, L.TEN_CODES, 3)
        env = s.program_env(data, self.tencent, self.xueqiu, remote=remote,
                            extra={"QUOVIX_HEARTBEAT": "1"})
        self.t0 = time.time_ns()
        self.started = time.monotonic()
        self.p, self.trace = s.start_program([quovix], env)
        self.base_hwm = None

    def poll(self):
        """Samples the memory once the window has painted; True while the case runs."""
        if self.base_hwm is None and L.trace(self.trace)[0] is not None and self.alive():
            time.sleep(0.5)
            self.base_hwm = L.proc_stat(self.p.pid)[2]
        return time.monotonic() - self.started < self.seconds

    def alive(self):
        return self.p.poll() is None

    def fail(self, text):
        self.errors.append(text)

    def check_heartbeat(self, first):
        """The heartbeat's gaps after the first paint (the show's own work comes before)."""
        gaps = []
        with open(self.trace) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0] == "GAP" and int(parts[1]) - int(parts[2]) * 1e6 >= first:
                    gaps.append(int(parts[2]))
        self.facts["longest UI stop"] = "%d ms" % max(gaps, default=0)
        if max(gaps, default=0) > HEARTBEAT_BOUND_MS:
            self.fail("the user-interface thread stopped for %d ms" % max(gaps))
        long_stops = [g for g in gaps if g > HEARTBEAT_LONG_MS]
        if len(long_stops) > HEARTBEAT_LONG_ALLOWED:
            self.fail("the user-interface thread stopped for more than %d ms %d times: %r"
                      % (HEARTBEAT_LONG_MS, len(long_stops), long_stops))

    def check(self):
        first, ticks = L.trace(self.trace)
        if not self.alive():
            self.fail("the program ended (exit %s)" % self.p.returncode)
            return
        hwm = L.proc_stat(self.p.pid)[2]
        if first is None:
            self.fail("the window never painted")
            return
        self.facts["first paint"] = "%.1f s" % ((first - self.t0) / 1e9)
        self.check_heartbeat(first)
        if self.base_hwm is not None:
            grew = hwm - self.base_hwm
            self.facts["VmHWM growth"] = "%d kB" % grew
            if grew > MEMORY_GROWTH_KB:
                self.fail("peak memory grew by %d kB" % grew)
        gaps = [(b - a) / 1e6 for a, b in zip(ticks, ticks[1:])] or [0]
        if len(ticks) < self.min_ticks:
            self.fail("only %d timer ticks" % len(ticks))
            return
        self.facts["ticks"] = len(ticks)
        if len(ticks) >= 2:
            self.facts["longest tick gap"] = "%d ms" % max(gaps)
        if max(gaps) > self.gap_bound_ms:
            self.fail("a gap of %d ms between ticks (bound %d ms)" % (max(gaps), self.gap_bound_ms))
        last = ticks[-1]
        if (time.time_ns() - last) / 1e6 > self.gap_bound_ms:
            self.fail("the timer stopped ticking %d ms ago" % ((time.time_ns() - last) / 1e6))
        self.check_chain()

    def check_chain(self):
        xq = L.requests(self.xueqiu_log, "/v5/")
        self.facts["XueQiu quote requests"] = len(xq)
        if self.tencent_log is None:  # the XueQiu source misbehaves
            if not xq:
                self.fail("the XueQiu source was never asked")
            return
        # The quote requests ("/q=s_..."); the probe of the index's quote date ("/q=sh000001")
        # is no attempt of the chain.
        tx = L.requests(self.tencent_log, "/q=s_")
        self.facts["Tencent requests"] = len(tx)
        if len(tx) != TENCENT_PRECEDENCE:
            self.fail("the Tencent service saw %d requests, not %d" % (len(tx), TENCENT_PRECEDENCE))
        if not L.requests(self.xueqiu_log, "/hq"):
            self.fail("the XueQiu cookie page was never visited")
        after = [t for t in xq if tx and t > tx[-1]]
        self.facts["XueQiu requests after the last Tencent one"] = len(after)
        if len(after) < 2:
            self.fail("the chain did not stay with the XueQiu source after the Tencent "
                      "source's failures (%d requests after)" % len(after))


class XueQiuStallCase(Case):
    """The XueQiu source waits for its whole budget at every refresh, on the fetch worker:
    the start goes on as usual, and the timer fires for the next refresh as soon as the
    stalled one has ended (nothing is due while it runs)."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, **kwargs)
        # A refresh may wait out the budget twice (the cookie page, then the quote), and the
        # timer fires again when it has ended: in a run of two budgets and a few seconds, one
        # stalled refresh may take all but those seconds, so one tick after it is what is sure.
        self.min_ticks = 1
        self.gap_bound_ms = 2 * XUEQIU_BUDGET_S * 1000 + GAP_BOUND_MS

    def check(self):
        first = L.trace(self.trace)[0]
        if first is not None:
            took = (first - self.t0) / 1e9
            self.facts["start"] = "%.1f s" % took
            if took > START_BOUND_S:
                self.fail("the start took %.1f s (bound %d s)" % (took, START_BOUND_S))
        super().check()


class RemoteStallCase(Case):
    def check(self):
        first, ticks = L.trace(self.trace)
        if first is None:
            self.fail("the window never painted")
        else:
            took = (first - self.t0) / 1e9
            self.facts["start"] = "%.1f s" % took
            if took > START_BOUND_S:
                self.fail("the start took %.1f s (bound %d s)" % (took, START_BOUND_S))
            self.check_heartbeat(first)
        if not self.alive():
            self.fail("the program ended (exit %s)" % self.p.returncode)
        if not L.requests(self.remote_log):
            self.fail("the announcement service was never asked")
        if first is not None and len(ticks) < 2:
            self.fail("the timer does not tick after the start")
        self.facts["ticks"] = len(ticks)
        if len(ticks) >= 2:
            self.facts["longest tick gap"] = "%d ms" % max(
                (b - a) / 1e6 for a, b in zip(ticks, ticks[1:]))


CASES = [
    Case("tencent-stall", "stall"),
    Case("tencent-reset", "reset"),
    Case("tencent-10MB", "big"),
    Case("tencent-not-gbk", "notgbk"),
    Case("tencent-drip", "drip"),
    XueQiuStallCase("xueqiu-stall", "refused", "stall", seconds=2 * XUEQIU_BUDGET_S + 12),
    Case("xueqiu-html", "refused", "html", seconds=12),
    RemoteStallCase("remote-stall", "ok", remote="stall", seconds=REMOTE_BOUND_S + 4),
    RemoteStallCase("remote-drip", "ok", remote="drip", seconds=REMOTE_BOUND_S + 4),
]


def main():
    quovix, config = sys.argv[1], sys.argv[2]
    wanted = set(sys.argv[4:])
    cases = [c for c in CASES if not wanted or c.name in wanted]
    s = L.Session()
    failed = 0
    try:
        s.start_xvfb()
        L.run_cases(s, cases, quovix, config)
        for n, c in enumerate(cases, 1):
            facts = ", ".join("%s %s" % kv for kv in c.facts.items())
            if c.errors:
                failed += 1
                print("not ok %d - %s: %s (%s)" % (n, c.name, "; ".join(c.errors), facts))
                with open(c.trace + ".err", errors="replace") as f:
                    tail = f.read()[-1500:]
                if tail:
                    print("  stderr: " + tail.replace("\n", "\n  "))
            else:
                print("ok %d - %s (%s)" % (n, c.name, facts))
    finally:
        s.close()
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
