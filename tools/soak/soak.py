#!/usr/bin/env python3
"""Soak run: the bot plays each mode for game days under the sanitizer build.

Each mode runs `pesthouse --bot --scene GameModeN --seconds S` (the bot reaches its goal, then keeps
exploring, eating and fleeing until S game seconds) with AddressSanitizer and UBSan watching. The
summary gives, per mode: the exit, the sanitizer reports, the poses found not finite, memory over
the run and the wall time. Exit 1 if any mode failed.

  tools/soak/soak.py --exe build/test/pesthouse --days 10
"""

import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
GAME_DAY_SECONDS = 24 * 60


def soak(exe, mode, seconds, out_dir):
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1"
    data = tempfile.mkdtemp(prefix="ph_soak_")
    cmd = [exe, "--bot", "--scene", "GameMode%d" % mode, "--seconds", str(seconds), "--data-dir", data]
    started = time.time()
    p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    wall = time.time() - started
    out = p.stdout.decode("utf-8", "replace")
    log = os.path.join(out_dir, "soak_mode%d.txt" % mode)
    with open(log, "w") as f:
        f.write(" ".join(cmd) + "\n\n" + out)
    reports = len(re.findall(r"ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:", out))
    bad = re.search(r"soak: \d+ frames, \d+ poses checked, (\d+) not finite", out)
    return {
        "mode": mode, "rc": p.returncode, "wall": wall, "sanitizer": reports,
        "nonfinite": int(bad.group(1)) if bad else None, "log": log,
        "soak": [line for line in out.splitlines() if line.startswith("soak:")],
        "bot": [line.strip() for line in out.splitlines() if "kept playing" in line or "meals:" in line],
        "clock": [line.strip() for line in out.splitlines() if line.strip().startswith("clock:")],
    }


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default=os.path.join(REPO, "build", "test", "pesthouse"))
    ap.add_argument("--days", type=float, default=10.0, help="game days per mode")
    ap.add_argument("--out", default=os.path.join(REPO, "build", "soak"))
    args = ap.parse_args()
    if not os.access(args.exe, os.X_OK):
        sys.exit("soak: no game binary at %s (build it first)" % args.exe)
    os.makedirs(args.out, exist_ok=True)
    seconds = int(args.days * GAME_DAY_SECONDS)
    started = time.time()
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        results = list(pool.map(lambda m: soak(args.exe, m, seconds, args.out), (1, 2)))
    failed = False
    print("soak: %g game days (%d game seconds) per mode, %.0f s wall" % (args.days, seconds, time.time() - started))
    for r in results:
        ok = r["rc"] == 0 and r["sanitizer"] == 0 and r["nonfinite"] == 0
        failed |= not ok
        print("  mode %d: %s, exit %d, %d sanitizer reports, %s non-finite poses, %.0f s wall" % (
            r["mode"], "ok" if ok else "FAILED", r["rc"], r["sanitizer"],
            "?" if r["nonfinite"] is None else r["nonfinite"], r["wall"]))
        for line in r["bot"] + r["clock"] + r["soak"][1:]:
            print("    " + line)
        print("    log: " + r["log"])
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
