#!/usr/bin/env bash
# Proves that the build refuses an upward include: for each library, a file compiled with that
# library's own flags (from build/compile_commands.json) includes a header of a layer above it
# and must fail, while a header of its own layer or below must compile. Also fails on a project
# include that is not folder-qualified ("X.h" or "../x/X.h"), which would go around the scopes.
# Prints file:line of such includes and the library and header of every broken rule.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
DB=${1:-build/compile_commands.json}
if [ ! -f "$DB" ]; then
  echo "layer_check: $DB is missing; configure build/ first" >&2
  exit 1
fi

rc=0
# Project includes must name their folder, so that the per-library scopes decide what is seen.
mapfile -t sources < <(git ls-files 'rt/*' 'db/*' 'quotes/*' 'model/*' 'ui/*' \
  'window/*' 'app/*' 'platform/*' 'tools/*' | grep -E '\.(cpp|h)$' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if grep -nE '#include "(\.\./|[A-Za-z0-9_]+\.h")' "${sources[@]}"; then
  echo "layer_check: include the project's headers by folder (\"db/SQLiteDB.h\")" >&2
  rc=1
fi

# The folders' picture drawn from the includes: each folder may include only the folders below
# it (platform/ beside the core, on rt/ alone). Prints the picture and every include against it.
python3 - <<'PY' || rc=1
import re, subprocess, sys
below = {
    "rt": set(), "quotes": {"rt"}, "db": {"quotes", "rt"}, "model": {"db", "quotes", "rt"},
    "platform": {"rt"}, "ui": {"model", "db", "quotes", "rt", "platform"},
    "window": {"ui", "model", "db", "quotes", "rt", "platform"},
    "app": {"window", "ui", "model", "db", "quotes", "rt", "platform"},
    "tools": {"model", "db", "quotes", "rt"},
}
files = subprocess.run(["git", "ls-files", *below], capture_output=True, text=True,
                       check=True).stdout.split()
seen = {f: set() for f in below}
bad = 0
for f in files:
    if not f.endswith((".cpp", ".h", ".in")):
        continue
    top = f.split("/")[0]
    for n, line in enumerate(open(f, errors="replace"), 1):
        m = re.match(r'\s*#\s*include "([a-z]+)/', line)
        if not m or m.group(1) == top or m.group(1) not in below:
            continue
        seen[top].add(m.group(1))
        if m.group(1) not in below[top]:
            print(f"{f}:{n}: layer_check: {top}/ includes {m.group(1)}/, a folder above it")
            bad += 1
for top in below:
    print(f"layer_check: {top}/ -> {' '.join(sorted(seen[top])) or '(nothing)'}")
sys.exit(1 if bad else 0)
PY

python3 - "$DB" <<'PY' || rc=1
import json, os, shlex, subprocess, sys, tempfile

db = json.load(open(sys.argv[1]))
root = os.getcwd()

# library source (a file of the library) -> (headers it may include, headers above it)
rules = [
    ("rt/RTCore.cpp", ["rt/RTLog.h"], ["quotes/StockInfo.h", "db/SQLiteDB.h", "model/Global.h"]),
    ("quotes/StockInfo.cpp", ["rt/RTCore.h", "quotes/BaseAPI.h"],
     ["db/SQLiteDB.h", "model/Global.h", "ui/UserMsg.h", "platform/GlobalHotkey.h"]),
    ("db/SQLiteDB.cpp", ["quotes/StockInfo.h", "rt/RTCore.h"], ["model/Global.h", "ui/UserMsg.h"]),
    ("model/ShowMode.cpp", ["model/Global.h", "db/SQLiteDB.h"],
     ["window/FrmMain.h", "ui/UserMsg.h", "platform/GlobalHotkey.h"]),
    ("platform/WindowDrag.cpp", ["platform/GlobalHotkey.h", "rt/RTCore.h"],
     ["db/SQLiteDB.h", "ui/UserMsg.h", "model/Global.h"]),
    ("ui/UserMsg.cpp", ["model/Global.h", "platform/GlobalHotkey.h"],
     ["window/FrmMain.h", "app/CommandLine.h"]),
    ("window/QuoteLabel.cpp", ["ui/UserMsg.h", "model/Global.h", "platform/GlobalHotkey.h"],
     ["app/CommandLine.h", "app/CommandChannel.h"]),
    ("app/CommandLine.cpp", ["model/Global.h", "platform/InstanceLock.h"],
     ["window/FrmMain.h", "ui/UserMsg.h"]),
]

def command_of(src):
    path = os.path.join(root, src)
    for e in db:
        if os.path.realpath(e["file"]) == os.path.realpath(path):
            args = e.get("arguments") or shlex.split(e["command"])
            return args, e["directory"]
    return None, None

failed = False
for src, allowed, refused in rules:
    args, cwd = command_of(src)
    if args is None:
        print(f"layer_check: {src} is not in the build (skipped)")
        continue
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
            continue
        if a in ("-c", "-MD", "-MMD") or os.path.realpath(os.path.join(cwd, a)) == os.path.realpath(os.path.join(root, src)):
            continue
        out.append(a)
    # ccache or another launcher in front of the compiler is not needed here
    while out and os.path.basename(out[0]) == "ccache":
        out.pop(0)
    for header in allowed + refused:
        with tempfile.NamedTemporaryFile("w", suffix=".cpp", delete=False) as f:
            f.write(f'#include "{header}"\n')
            probe = f.name
        try:
            r = subprocess.run(out + ["-fsyntax-only", probe], cwd=cwd, capture_output=True, text=True)
        finally:
            os.unlink(probe)
        ok = r.returncode == 0
        if header in allowed and not ok:
            failed = True
            print(f"{src}:1: layer_check: its library cannot include \"{header}\", which it may use")
            print(r.stderr[-600:])
        if header in refused and ok:
            failed = True
            print(f"{src}:1: layer_check: its library can include \"{header}\" of a layer above it")
        if header in refused and not ok and "No such file" not in r.stderr and "file not found" not in r.stderr:
            failed = True
            print(f"{src}:1: layer_check: \"{header}\" failed for another reason than its scope:")
            print(r.stderr[-600:])
sys.exit(1 if failed else 0)
PY
[ $rc -eq 0 ] && echo "layer_check: every library is refused the headers above it"
exit $rc
