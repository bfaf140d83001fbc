#!/usr/bin/env python3
"""The whole-process figures of the desktop's headless training run.

The run is the one `make run` plays, without its pictures: each run starts a
fresh desktop process on a fresh profile, pinned to one core, and the
figures are taken from outside the process (wall time, CPU time of all its
threads, peak memory) and from the run's own report (the match time).
"x real time" is the match time over the process's time. One more run with
the desktop's --timings then shows where the time went, screen by screen.

    scripts/process-figures.py [--build DIR] [--runs N] [--core C] [--callgrind] [-- desktop options]

DIR is a build with the desktop (default build/run, make run's); the
desktop options default to "--play training --seed 2". --callgrind instead
runs the process once under valgrind's callgrind with --timings (each of its
lines ends a dump of the counts) and prints the instructions of each step,
which a loaded machine does not blur. A figure script, not a test: nothing
here passes or fails on a time.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def run_once(desktop, library, options, core, work, extra=()):
    """One run: (exit code, stdout, stderr, wall s, cpu s, peak MiB)."""
    profile = os.path.join(work, "profile")
    shutil.rmtree(profile, ignore_errors=True)
    env = dict(os.environ, ARENA_WRITABLE_PATH=profile)
    command = [desktop, "--library", library, *options, *extra]
    with open(os.path.join(work, "out"), "w+b") as out, open(os.path.join(work, "err"), "w+b") as err:
        start = time.perf_counter()
        child = subprocess.Popen(command, env=env, stdout=out, stderr=err,
                                 preexec_fn=lambda: os.sched_setaffinity(0, {core}))
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        err.seek(0)
        return (child.returncode, out.read().decode(errors="replace"), err.read().decode(errors="replace"), wall,
                usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0)


def callgrind_steps(desktop, library, options, core, work):
    """One run under callgrind: the instructions of each --timings step."""
    profile = os.path.join(work, "profile")
    out = os.path.join(work, "callgrind.out")
    env = dict(os.environ, ARENA_WRITABLE_PATH=profile)
    command = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", desktop, "--library", library,
               *options, "--timings"]
    run = subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                         preexec_fn=lambda: os.sched_setaffinity(0, {core}))
    if run.returncode != 0:
        print(f"process-figures: the run under callgrind failed:\n{run.stderr[-2000:]}", file=sys.stderr)
        return 1
    dumps = sorted((f for f in os.listdir(work) if re.fullmatch(r"callgrind\.out\.\d+", f)),
                   key=lambda f: int(f.rsplit(".", 1)[1]))
    total = 0
    print("instructions  step (the frames up to a line of --timings; the last row is the exit)")
    for name in dumps + ["callgrind.out"]:
        what, count = "exit", 0
        with open(os.path.join(work, name)) as f:
            for line in f:
                if line.startswith("desc: Trigger: Client Request:"):
                    what = line.split(":", 3)[3].strip()
                found = re.match(r"(?:summary|totals): (\d+)", line)
                if found:
                    count = int(found.group(1))
                    break
        total += count
        print(f"{count / 1e6:10.2f} M  {what}")
    print(f"{total / 1e6:10.2f} M  whole process")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build/run")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--core", type=int, default=os.cpu_count() - 1)
    parser.add_argument("--callgrind", action="store_true")
    parser.add_argument("options", nargs="*")
    args = parser.parse_args()
    options = args.options or ["--play", "training", "--seed", "2"]
    desktop = os.path.join(args.build, "apps/desktop/desktop")
    library = os.path.join(args.build, "src/libarena.so")
    if not os.access(desktop, os.X_OK) or not os.path.isfile(library):
        sys.exit(f"process-figures: no desktop in {args.build} (build it with: make run)")

    work = tempfile.mkdtemp(prefix="process-figures-")
    try:
        if args.callgrind:
            return callgrind_steps(desktop, library, options, args.core, work)
        rows = []
        print("run  wall ms  cpu ms  match s  x real time (wall)  x real time (cpu)  peak MiB")
        for i in range(1, args.runs + 1):
            code, out, err, wall, cpu, peak = run_once(desktop, library, options, args.core, work)
            match = re.findall(r"^match time: ([0-9.]+) s$", out, re.M)
            if code != 0 or not match:
                print(f"process-figures: run {i} failed (exit {code}):\n{out[-2000:]}", file=sys.stderr)
                return 1
            m = float(match[-1])
            rows.append((wall, cpu, m, peak))
            print(f"{i:3d} {wall * 1e3:8.1f} {cpu * 1e3:7.1f} {m:8.2f} {m / wall:19.0f} {m / cpu:18.0f} {peak:9.1f}")
        wall = statistics.median(r[0] for r in rows)
        cpu = statistics.median(r[1] for r in rows)
        m = rows[-1][2]
        print(f"median: wall {wall * 1e3:.1f} ms ({m / wall:.0f}x real time), "
              f"cpu {cpu * 1e3:.1f} ms ({m / cpu:.0f}x real time), match {m:.2f} s")
        print(f"peak memory: {max(r[3] for r in rows):.1f} MiB (the largest of the runs)")
        err = run_once(desktop, library, options, args.core, work, ["--timings"])[2]
        print("where the time goes (wall time since main began, CPU time of the process since it began;\n"
              "--timings itself costs a little per frame):")
        for line in err.splitlines():
            if line.startswith("timings:"):
                print(line)
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
