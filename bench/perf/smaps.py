"""Resident memory of a process by mapping, read from /proc/PID/smaps: one row per mapped file
(a library, a font, a cache file; by base name), anonymous memory, the heap and the stacks as
rows of their own. Each row holds Rss, the private part (Private_Clean + Private_Dirty) and the
private dirty part, in kB. The table prints Rss and the private dirty part: a clean page of a
library counts as private merely while no other process maps it, so the clean part says little
about what the program costs. The performance report takes these at start, after the settings
dialog and after the steady run, and prints them side by side with the floor program's."""
import os
import re
import statistics

_HEADER = re.compile(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$")
FIELDS = ("Rss", "Private_Clean", "Private_Dirty")


def row_name(path):
    """The row a mapping counts under: the base name of its file, or a bracketed kind."""
    if not path:
        return "[anonymous]"
    if path.startswith("[stack"):
        return "[stack]"
    if path.startswith("["):
        return path  # [heap], [vdso], [vvar], ...
    if path.startswith("/memfd:") or path.startswith("/dev/shm/"):
        return "[shared memory]"
    name = os.path.basename(path.replace(" (deleted)", ""))
    if re.search(r"\.(ttf|otf|ttc|pfb|pcf(\.gz)?)$", name, re.I):
        return "[font files]"
    return name


def by_mapping(pid):
    """{row: (rss kB, private kB, private dirty kB)} of a running process; {} if it ended."""
    rows = {}
    current = None
    try:
        with open("/proc/%d/smaps" % pid) as f:
            for line in f:
                m = _HEADER.match(line)
                if m:
                    current = rows.setdefault(row_name(m.group(1).strip()), [0, 0, 0])
                    continue
                key, _, rest = line.partition(":")
                if current is not None and key in FIELDS:
                    kb = int(rest.split()[0])
                    if key == "Rss":
                        current[0] += kb
                    else:
                        current[1] += kb
                        if key == "Private_Dirty":
                            current[2] += kb
    except OSError:
        return {}
    return {k: tuple(v) for k, v in rows.items()}


def median_tables(tables):
    """Per row, the median of each figure over several samples (a row absent counts as 0)."""
    tables = [t for t in tables if t]
    if not tables:
        return {}
    names = set().union(*tables)
    return {n: tuple(statistics.median(t.get(n, (0, 0, 0))[i] for t in tables) for i in range(3))
            for n in names}


def totals(table):
    return tuple(sum(v[i] for v in table.values()) for i in range(3))


def print_table(columns, min_kb=100):
    """Prints one line per row whose Rss or private dirty size differs from the first column's
    (the floor) by at least min_kb in any column; the rest are summed into one line. columns is a
    list of (title, table); a title with no table is left out."""
    columns = [(t, tab) for t, tab in columns if tab]
    if len(columns) < 2:
        return
    base = columns[0][1]
    names = set().union(*(tab for _, tab in columns))

    def get(tab, n):
        return tab.get(n, (0, 0, 0))

    def weight(n):
        return max(max(abs(get(tab, n)[0] - get(base, n)[0]),
                       abs(get(tab, n)[2] - get(base, n)[2])) for _, tab in columns[1:])

    shown = sorted((n for n in names if weight(n) >= min_kb), key=lambda n: -weight(n))
    rest = [n for n in names if n not in shown]
    w = max([len(n) for n in shown] + [24])
    cell = max([17] + [len(t) + 2 for t, _ in columns])
    print()
    print("Resident memory by mapping, kB: Rss / private dirty; median of the runs")
    print("%-*s" % (w, "mapping") + "".join("%*s" % (cell, t) for t, _ in columns))
    print("-" * (w + cell * len(columns)))

    def line(label, figures):
        print("%-*s" % (w, label) + "".join("%*s" % (cell, "%d / %d" % (f[0], f[2]))
                                            for f in figures))

    for n in shown:
        line(n, [get(tab, n) for _, tab in columns])
    line("(other, each < %d kB apart)" % min_kb,
         [tuple(sum(get(tab, n)[i] for n in rest) for i in range(3)) for _, tab in columns])
    line("total", [totals(tab) for _, tab in columns])
