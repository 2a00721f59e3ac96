#!/usr/bin/env python3
"""Deliberate faults, one at a time: each is made in the source, the tests that should catch it
are built and run, and the fault is taken back. Reports each as caught or not caught.

The faults are listed in tests/mutations.tsv, one a line, tab-separated:
    file  text-to-change  replacement  ctest-regex  what-it-breaks
The text must occur exactly once in the file. A fault in installer/ rebuilds the installer too
(the Windows program must have been built: scripts/build-windows-program.sh); one in the
Windows resources or back end rebuilds the Windows program, then the installer. A fault made of
several changes lists each on a line of its own, the ctest column "+" on all but the last. "\\n" and "\\t" in the two texts stand for a
line break and a tab. Lines starting with "#" are comments.

Usage: scripts/mutate.py [--build DIR] [--only SUBSTRING] [--list FILE] [--check]
--check builds and runs nothing: it fails when a row's text is no longer in its file exactly once.
"""
import argparse
import os
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def unescape(text):
    return text.replace("\\n", "\n").replace("\\t", "\t")


def faults(path):
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            parts = line.split("\t")
            if len(parts) != 5:
                sys.exit(f"{path}:{number}: five tab-separated columns expected")
            yield number, parts


def run(command, cwd, timeout):
    try:
        done = subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout)
        return done.returncode, done.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None, "timed out"


def check(path):
    """Every row's text is in its file exactly once, as the fault needs it."""
    stale = 0
    for number, (name, find, _, _, _) in faults(path):
        try:
            with open(os.path.join(ROOT, name), encoding="utf-8") as f:
                found = f.read().count(unescape(find))
        except OSError:
            found = 0
        if found != 1:
            stale += 1
            print(f"{path}:{number}: {name}: the text is there {found} times, not once")
    return 1 if stale else 0


def windows_program(name):
    """Whether a change of this file reaches only the Windows program (and its installer)."""
    return name.startswith(("app/tresmon.rc", "platform/windows/"))


def stop(signum, frame):
    raise KeyboardInterrupt  # the fault in hand is taken back on the way out


def main():
    signal.signal(signal.SIGTERM, stop)
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--only", default="")
    parser.add_argument("--list", default=os.path.join(ROOT, "tests", "mutations.tsv"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    if args.check:
        return check(args.list)

    results = []
    group = []
    for number, parts in faults(args.list):
        group.append(parts)
        if parts[3] == "+":
            continue
        changes, group = group, []
        tests, breaks = changes[-1][3], changes[-1][4]
        names = [c[0] for c in changes]
        if args.only and not any(args.only in c[0] + c[1] for c in changes) and \
                args.only not in breaks:
            continue
        originals = {}
        for name in names:
            with open(os.path.join(ROOT, name), encoding="utf-8") as f:
                originals[name] = f.read()
        mutated = dict(originals)
        stale = False
        for name, find, replace, _, _ in changes:
            find, replace = unescape(find), unescape(replace)
            if mutated[name].count(find) != 1:
                stale = True
                break
            mutated[name] = mutated[name].replace(find, replace)
        label = " + ".join(sorted(set(names)))
        if stale:
            results.append((number, label, breaks, "stale: the text is not there exactly once"))
            print(f"[{number}] STALE  {label}: {breaks}", flush=True)
            continue
        started = time.time()
        try:
            for name, text in mutated.items():
                with open(os.path.join(ROOT, name), "w", encoding="utf-8") as f:
                    f.write(text)
            code, output = run(["cmake", "--build", args.build], ROOT, 1800)
            if code == 0 and any(windows_program(n) for n in names):
                code, output = run([os.path.join(ROOT, "scripts", "build-windows-program.sh")],
                                   ROOT, 3600)
            if code == 0 and any(n.startswith("installer/") or windows_program(n) for n in names):
                code, output = run([os.path.join(ROOT, "scripts", "build-windows-installer.sh")],
                                   ROOT, 1800)
            if code != 0:
                verdict = "caught (does not build)"
            else:
                code, output = run(["ctest", "--output-on-failure", "-R", tests, "--timeout",
                                    "400", "--no-tests=error"], args.build, 3600)
                verdict = "NOT CAUGHT" if code == 0 else "caught"
        finally:
            for name, text in originals.items():
                with open(os.path.join(ROOT, name), "w", encoding="utf-8") as f:
                    f.write(text)
        results.append((number, label, breaks, verdict))
        print(f"[{number}] {verdict:28} {label}: {breaks} ({time.time() - started:.0f} s)",
              flush=True)
    run(["cmake", "--build", args.build], ROOT, 1800)  # back to the tree as it is
    if any(windows_program(r[1]) for r in results):
        run([os.path.join(ROOT, "scripts", "build-windows-program.sh")], ROOT, 3600)
    if any(r[1].startswith("installer/") or windows_program(r[1]) for r in results):
        run([os.path.join(ROOT, "scripts", "build-windows-installer.sh")], ROOT, 1800)

    caught = sum(1 for r in results if r[3].startswith("caught"))
    print(f"\n{caught} of {len(results)} faults caught")
    for number, name, breaks, verdict in results:
        if not verdict.startswith("caught"):
            print(f"  line {number}: {name}: {breaks}: {verdict}")
    return 0 if caught == len(results) else 1


if __name__ == "__main__":
    sys.exit(main())
