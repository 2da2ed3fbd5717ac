#!/usr/bin/env python3
"""Content fuzzer: mutates the real content files and runs the game on each mutant.

Each input takes one content file (a scene, a template or an animator controller), damages it in
one of the ways real content goes wrong -- values of the wrong type, missing keys, numbers too large,
negative or not finite, deep nesting, long strings, invalid UTF-8, a cut-off file, references to the
wrong or to a cycling template, duplicate names -- and runs the (sanitizer) game headless on it with
a timeout. Every run must end as one of:

  ok        the game ran (the damage was harmless)
  rejected  the game refused the content with exit 1, naming the damaged file

Anything else is a finding: a crash or sanitizer report, a hang past the timeout, another exit
code, or a rejection that does not name the file. Findings are kept under the output directory
with the command that reproduces them.

  tools/fuzz/fuzz.py --exe build/test/pesthouse --count 10000 --jobs 4
"""

import argparse
import collections
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
PROBE_SCENE = "FuzzProbe"

SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior",
                   "AddressSanitizer:DEADLYSIGNAL", "terminate called")


# ---- the content under test ------------------------------------------------------------------

class Content:
    """The real content tree: its JSON files by kind, and which template uses which animator."""

    def __init__(self, root):
        self.root = root
        self.files = []  # (kind, relative path)
        for kind in ("scenes", "templates", "animators"):
            base = os.path.join(root, kind)
            for dirpath, _, names in os.walk(base):
                for name in sorted(names):
                    if name.endswith(".json"):
                        rel = os.path.relpath(os.path.join(dirpath, name), root)
                        self.files.append((kind, rel))
        self.files.sort()
        self.templates = [rel[len("templates/"):-len(".json")] for kind, rel in self.files if kind == "templates"]
        self.users = collections.defaultdict(list)  # animator name -> templates naming it
        for name in self.templates:
            with open(os.path.join(root, "templates", name + ".json"), encoding="utf-8") as f:
                text = f.read()
            for controller in set(_controllers(json.loads(text))):
                self.users[controller].append(name)
        self.scenes = [rel[len("scenes/"):-len(".json")] for kind, rel in self.files if kind == "scenes"]

    def text(self, rel):
        with open(os.path.join(self.root, rel), "rb") as f:
            return f.read()


def _controllers(node):
    if isinstance(node, dict):
        for key, value in node.items():
            if key == "controller" and isinstance(value, str):
                yield value
            else:
                yield from _controllers(value)
    elif isinstance(node, list):
        for value in node:
            yield from _controllers(value)


# ---- mutations ----------------------------------------------------------------------------------

class Raw:
    """A JSON token written as is (numbers JSON cannot hold as a float, bare words)."""
    counter = 0

    def __init__(self, text):
        Raw.counter += 1
        self.text = text
        self.mark = "__fuzz_raw_%d__" % Raw.counter


def dump(doc):
    raws = []

    def swap(node):
        if isinstance(node, Raw):
            raws.append(node)
            return node.mark
        if isinstance(node, dict):
            return {k: swap(v) for k, v in node.items()}
        if isinstance(node, list):
            return [swap(v) for v in node]
        return node

    text = json.dumps(swap(doc), ensure_ascii=False, indent=1)
    for raw in raws:
        text = text.replace('"%s"' % raw.mark, raw.text)
    return text.encode("utf-8")


def nodes(doc):
    """Every (container, key) slot of the document, depth first."""
    out = []

    def walk(node):
        if isinstance(node, dict):
            for k in list(node.keys()):
                out.append((node, k))
                walk(node[k])
        elif isinstance(node, list):
            for i in range(len(node)):
                out.append((node, i))
                walk(node[i])

    walk(doc)
    return out


def pick_slot(rng, doc, want=None):
    slots = nodes(doc)
    if want:
        slots = [s for s in slots if want(s[0][s[1]], s)]
    return rng.choice(slots) if slots else None


def other_value(rng, value):
    choices = [0, -1, 1.5, True, False, None, "", "x", [], {}, [1, 2, 3], {"type": "BoxCollider"}]
    choices = [c for c in choices if type(c) is not type(value)]
    return rng.choice(choices)


HUGE_NUMBERS = ["1e400", "-1e400", "1e39", "-1e39", "1e30", "-1e30", "3.4028236e38", "1e-400", "-0",
                "2147483648", "-2147483649", "9223372036854775808", "18446744073709551616", "1e308",
                "-1", "-1000000", "0"]
BARE_WORDS = ["NaN", "Infinity", "-Infinity", "nan", "inf", "undefined"]


def m_type_swap(rng, doc, ctx):
    slot = pick_slot(rng, doc)
    if not slot:
        return None
    c, k = slot
    c[k] = other_value(rng, c[k])
    return doc


def m_missing_key(rng, doc, ctx):
    slot = pick_slot(rng, doc, lambda v, s: isinstance(s[0], dict))
    if not slot:
        return None
    del slot[0][slot[1]]
    return doc


def m_number(rng, doc, ctx):
    slot = pick_slot(rng, doc, lambda v, s: isinstance(v, (int, float)) and not isinstance(v, bool))
    if not slot:
        slot = pick_slot(rng, doc)
        if not slot:
            return None
    c, k = slot
    c[k] = Raw(rng.choice(HUGE_NUMBERS) if rng.random() < 0.85 else rng.choice(BARE_WORDS))
    return doc


def m_deep(rng, doc, ctx):
    slot = pick_slot(rng, doc)
    if not slot:
        return None
    c, k = slot
    depth = rng.choice([50, 130, 300, 3000, 20000])
    if rng.random() < 0.5:
        inner = "[" * depth + "1" + "]" * depth
    else:
        inner = '{"name": "D", "children": [' * depth + '{"name": "Leaf"}' + "]}" * depth
    c[k] = Raw(inner)
    return doc


def m_long_string(rng, doc, ctx):
    slot = pick_slot(rng, doc, lambda v, s: isinstance(v, str))
    if not slot:
        return None
    c, k = slot
    c[k] = rng.choice(["A", "Ω", "/", "../", "%s"]) * rng.choice([300, 5000, 200000])
    return doc


def m_names(rng, doc, ctx):
    """Wrong and cyclic references: template names, object paths and controllers pointing elsewhere."""
    slot = pick_slot(rng, doc, lambda v, s: isinstance(v, str) and s[1] in (
        "template", "controller", "clip", "mesh", "texture") or (isinstance(v, str) and "/" in v))
    if not slot:
        slot = pick_slot(rng, doc, lambda v, s: isinstance(v, str))
        if not slot:
            return None
    c, k = slot
    choices = ["Nowhere", "", "/", "..", "../scenes/GameMode1", "/etc/passwd", "Missing/Thing"]
    if ctx["templates"]:
        choices += [rng.choice(ctx["templates"])] * 3
    if ctx.get("self"):
        choices += [ctx["self"]] * 4  # a template naming itself: a cycle when it is instanced
    c[k] = rng.choice(choices)
    return doc


def m_cycle(rng, doc, ctx):
    """A template that instances itself, or one of the templates it instances, under a child."""
    if not ctx.get("self") or not isinstance(doc, dict):
        return m_names(rng, doc, ctx)
    target = ctx["self"] if rng.random() < 0.5 else rng.choice(ctx["templates"])
    doc.setdefault("children", [])
    if isinstance(doc["children"], list):
        doc["children"].append({"template": target, "name": "Loop"})
    ctx["partner"] = target  # the partner gets the way back, for a two-step cycle
    return doc


def m_duplicate(rng, doc, ctx):
    slot = pick_slot(rng, doc, lambda v, s: isinstance(s[0], list))
    if not slot:
        return None
    c, k = slot
    for _ in range(rng.choice([1, 2, 50])):
        c.insert(k, json.loads(json.dumps(c[k], default=str)) if not isinstance(c[k], Raw) else c[k])
    return doc


MUTATIONS = [
    ("type-swap", m_type_swap), ("missing-key", m_missing_key), ("number", m_number), ("deep", m_deep),
    ("long-string", m_long_string), ("reference", m_names), ("cycle", m_cycle), ("duplicate", m_duplicate),
]
BYTE_MUTATIONS = ["truncate", "invalid-utf8", "duplicate-key", "bytes"]


def byte_mutation(rng, kind, data):
    if kind == "truncate":
        return data[:rng.randrange(0, max(1, len(data)))]
    if kind == "invalid-utf8":
        bad = rng.choice([b"\xff", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf8\x88\x80\x80\x80", b"\x80", b"\\ud800"])
        quotes = [i for i, b in enumerate(data) if b == 0x22]
        at = rng.choice(quotes) + 1 if quotes else 0
        return data[:at] + bad + data[at:]
    if kind == "duplicate-key":
        at = data.find(b"{")
        if at < 0:
            return data + b"{"
        return data[:at + 1] + b'"name": "Dup", "name": "Dup2", ' + data[at + 1:]
    buf = bytearray(data)
    for _ in range(rng.randint(1, 8)):
        if buf:
            buf[rng.randrange(len(buf))] = rng.randrange(256)
    return bytes(buf)


def make_input(rng, content, index):
    """One mutant: (description, {relative path: new bytes}, scene to run, file the error must name)."""
    kind, rel = rng.choice(content.files)
    data = content.text(rel)
    writes = {}
    name = rel.split("/", 1)[1][:-len(".json")]
    ctx = {"templates": content.templates, "self": name if kind == "templates" else None}
    if rng.random() < 0.25:
        how = rng.choice(BYTE_MUTATIONS)
        writes[rel] = byte_mutation(rng, how, data)
    else:
        how, fn = rng.choice(MUTATIONS)
        doc = fn(rng, json.loads(data), ctx)
        if doc is None:
            how = "truncate"
            writes[rel] = byte_mutation(rng, how, data)
        else:
            writes[rel] = dump(doc)
            partner = ctx.get("partner")
            if how == "cycle" and partner and partner != name and rng.random() < 0.5:
                # Two templates naming each other.
                prel = "templates/" + partner + ".json"
                pdoc = json.loads(content.text(prel))
                if isinstance(pdoc, dict) and isinstance(pdoc.setdefault("children", []), list):
                    pdoc["children"].append({"template": name})
                    writes[prel] = dump(pdoc)
    # What to run: a scene runs itself; a template or an animator runs in a small probe scene that
    # instances it (or a template that uses it), so most inputs need no house and no navmesh bake.
    if kind == "scenes":
        scene = name
    else:
        if kind == "templates":
            users = [name]
        else:
            users = content.users.get(name) or [rng.choice(content.templates)]
        # A floor to stand on: a scene with static colliders but nothing walkable fails its navmesh.
        floor = {"name": "Floor", "position": [0, -0.05, 0],
                 "components": [{"type": "BoxCollider", "size": [8, 0.1, 8]}]}
        probe = {"name": PROBE_SCENE, "objects": [floor, {"template": rng.choice(users), "position": [0, 0.5, 0]}]}
        writes["scenes/%s.json" % PROBE_SCENE] = dump(probe)
        scene = PROBE_SCENE
    return "%s %s" % (how, rel), writes, scene, rel


# ---- running ------------------------------------------------------------------------------------

class Mirror:
    """A content root of symlinks to the real content, where single files can be swapped for mutants."""

    def __init__(self, content, where):
        self.root = where
        self.content = content
        for dirpath, dirnames, names in os.walk(content.root):
            rel = os.path.relpath(dirpath, content.root)
            os.makedirs(os.path.join(where, rel), exist_ok=True)
            for n in names:
                os.symlink(os.path.join(dirpath, n), os.path.join(where, rel, n))
        os.makedirs(os.path.join(where, "scenes"), exist_ok=True)
        self.data = os.path.join(where, ".data")
        os.makedirs(self.data, exist_ok=True)

    def apply(self, writes):
        for rel, data in writes.items():
            path = os.path.join(self.root, rel)
            if os.path.lexists(path):
                os.unlink(path)
            with open(path, "wb") as f:
                f.write(data)

    def restore(self, writes):
        for rel in writes:
            path = os.path.join(self.root, rel)
            os.unlink(path)
            real = os.path.join(self.content.root, rel)
            if os.path.exists(real):
                os.symlink(real, path)


def classify(proc_rc, out, timed_out, damaged):
    if timed_out:
        return "hang"
    if any(mark in out for mark in SANITIZER_MARKS):
        return "crash"
    if proc_rc < 0:
        return "crash"
    if proc_rc == 0:
        return "ok"
    if proc_rc == 1:
        # The file, or (for a navmesh error) the object of the damaged template it names.
        names = (os.path.basename(damaged), damaged.split("/", 1)[1][:-len(".json")],
                 "'" + os.path.basename(damaged)[:-len(".json")])
        if "cannot load scene" in out and any(n in out for n in names):
            return "rejected"
        return "rejected-unnamed"
    return "exit-%d" % proc_rc


def run_one(exe, mirror, scene, seconds, timeout):
    env = dict(os.environ)
    env["ASAN_OPTIONS"] = "detect_leaks=1:abort_on_error=0:halt_on_error=1"
    env["UBSAN_OPTIONS"] = "print_stacktrace=1:halt_on_error=1"
    cmd = [exe, "--headless", "--scene", scene, "--seconds", str(seconds), "--content-dir", mirror.root,
           "--data-dir", mirror.data]
    try:
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout, env=env)
        return p.returncode, p.stdout.decode("utf-8", "replace"), False, cmd
    except subprocess.TimeoutExpired as e:
        out = (e.stdout or b"").decode("utf-8", "replace")
        return None, out, True, cmd


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default=os.path.join(REPO, "build", "test", "pesthouse"))
    ap.add_argument("--content", default=os.path.join(REPO, "content"))
    ap.add_argument("--count", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--seconds", type=float, default=0.5, help="game seconds each mutant runs")
    ap.add_argument("--timeout", type=float, default=60.0, help="wall seconds before a run counts as a hang")
    ap.add_argument("--out", default=os.path.join(REPO, "build", "fuzz"))
    ap.add_argument("--strict", action="store_true", help="exit 1 on any finding (for ctest)")
    args = ap.parse_args()

    if not os.access(args.exe, os.X_OK):
        sys.exit("fuzz: no game binary at %s (build it first: make test)" % args.exe)
    content = Content(args.content)
    os.makedirs(args.out, exist_ok=True)
    findings_dir = os.path.join(args.out, "findings")
    work = tempfile.mkdtemp(prefix="ph_fuzz_")
    mirrors = [Mirror(content, os.path.join(work, "m%d" % i)) for i in range(args.jobs)]
    free = list(mirrors)
    lock = threading.Lock()
    counts = collections.Counter()
    by_kind = collections.defaultdict(collections.Counter)
    findings = []
    started = time.time()

    def job(i):
        rng = random.Random("%d:%d" % (args.seed, i))
        what, writes, scene, damaged = make_input(rng, content, i)
        with lock:
            mirror = free.pop()
        try:
            mirror.apply(writes)
            rc, out, timed_out, cmd = run_one(args.exe, mirror, scene, args.seconds, args.timeout)
            outcome = classify(rc if rc is not None else 0, out, timed_out, damaged)
            if outcome not in ("ok", "rejected"):
                keep = os.path.join(findings_dir, "%06d" % i)
                os.makedirs(keep, exist_ok=True)
                for rel, data in writes.items():
                    dest = os.path.join(keep, rel)
                    os.makedirs(os.path.dirname(dest), exist_ok=True)
                    with open(dest, "wb") as f:
                        f.write(data)
                with open(os.path.join(keep, "output.txt"), "w") as f:
                    f.write(" ".join(cmd) + "\n\n" + out)
        finally:
            mirror.restore(writes)
            with lock:
                free.append(mirror)
        with lock:
            counts[outcome] += 1
            by_kind[what.split(" ")[0]][outcome] += 1
            if outcome not in ("ok", "rejected"):
                findings.append((i, outcome, what, out.strip().splitlines()[-1:] if out.strip() else []))
            done = sum(counts.values())
            if sys.stdout.isatty() and done % 50 == 0:
                print("\r%d/%d" % (done, args.count), end="", flush=True)

    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            list(pool.map(job, range(args.count)))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    wall = time.time() - started
    if sys.stdout.isatty():
        print("\r", end="")
    print("content fuzz: %d inputs, seed %d, %d jobs, %.0f s wall" % (args.count, args.seed, args.jobs, wall))
    for outcome in ("ok", "rejected", "rejected-unnamed", "crash", "hang"):
        print("  %-17s %d" % (outcome, counts.get(outcome, 0)))
    for outcome, n in sorted(counts.items()):
        if outcome not in ("ok", "rejected", "rejected-unnamed", "crash", "hang"):
            print("  %-17s %d" % (outcome, n))
    print("  by mutation:")
    for kind in sorted(by_kind):
        parts = ", ".join("%s %d" % (o, n) for o, n in sorted(by_kind[kind].items()))
        print("    %-14s %s" % (kind, parts))
    for i, outcome, what, tail in findings[:40]:
        print("  finding %06d %s: %s %s" % (i, outcome, what, tail[0][:200] if tail else ""))
    if findings:
        print("  findings kept in %s" % findings_dir)
    if args.strict and findings:
        sys.exit(1)


if __name__ == "__main__":
    main()
