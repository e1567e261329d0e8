#!/usr/bin/env python3
"""controlla --aula over a test lab of 25 and 100 computers (real sshd on the loopback, as in
lesson/tests/lab_test.py): its time against a floor of one "ssh HOST true" per computer, run
as many at once; the launcher's peak memory; and the time to the report when one computer
stops answering after connecting.

Usage: bench/lesson_lab.py LAUNCHER [RUNS]"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lesson",
                                "tests"))
import lab_test  # noqa: E402

AT_ONCE = 16  # as the launcher (remote_run_posix.cpp)


def plan(computers, stalled=False):
    lab = {}
    for n in range(computers):
        lab[f"pc{n:03d}"] = {"learners": [
            lab_test.learner(f"studente{k}", 4001 + k, lab_test.RIGHT) for k in range(3)]}
    if stalled:
        lab["pc000"]["kind"] = "stalls"
    return lab


def timed(lab, command, stdin=None):
    started = time.monotonic()
    result = lab.as_teacher(["/usr/bin/time", "-f", "%M", *command], input=stdin)
    seconds = time.monotonic() - started
    peak = int(result.stderr.decode().strip().splitlines()[-1])
    return seconds, peak, result


def measure(computers, runs, stalled=False, wait=None):
    root = tempfile.mkdtemp(prefix="grix-lab-bench-")
    os.chmod(root, 0o755)
    lab = lab_test.Lab(root, plan(computers, stalled))
    try:
        lab.build()
        names = list(lab.plan)
        listing = lab.list_file(names)
        check = [lab_test.LAUNCHER, "controlla", "--aula", listing]
        if wait:
            check += ["--attesa", str(wait)]
        floor = ["xargs", "-P", str(AT_ONCE), "-I", "{}", "/usr/bin/ssh", "-o", "BatchMode=yes",
                 "-T", "{}", "true"]
        ours, theirs, peaks = [], [], []
        for _ in range(runs):
            seconds, peak, result = timed(lab, check)
            if not stalled:
                assert result.returncode == 0, result.stdout.decode()[-400:]
            ours.append(seconds)
            peaks.append(peak)
            if not stalled:
                seconds, _, _ = timed(lab, floor, ("\n".join(names) + "\n").encode())
                theirs.append(seconds)
        return ours, theirs, max(peaks), result.stdout.decode().splitlines()[-1]
    finally:
        lab.stop()
        shutil.rmtree(root, ignore_errors=True)


def main():
    if os.geteuid() != 0:
        print("lesson_lab.py: skipped, it needs root (an sshd per computer in namespaces).")
        return 0
    lab_test.LAUNCHER = os.path.abspath(sys.argv[1])
    lab_test.SERVER_ADDRESS = os.environ.get("GRIX_BENCH_SERVER_ADDRESS", "192.168.1.20")
    lab_test.RIGHT = f"{lab_test.SERVER_ADDRESS} SERVER #PRE\n"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print(f"controlla --aula over a test lab, 3 learners a computer, {AT_ONCE} computers at "
          f"once; median of {runs} runs against as many rounds of 'ssh HOST true':")
    print("  computers   controlla s   floor s   ratio   peak KiB")
    for computers in (25, 100):
        ours, floor, peak, _ = measure(computers, runs)
        a, b = statistics.median(ours), statistics.median(floor)
        print(f"  {computers:9d}   {a:11.2f}   {b:7.2f}   {a / b:5.2f}   {peak:8d}")
    for wait in (2, 10):
        ours, _, _, last = measure(25, 1, stalled=True, wait=wait)
        print(f"25 computers, one stops answering after connecting, --attesa {wait}: report "
              f"after {ours[0]:.1f} s (deadline {wait} + {lab_test.ANSWER_SECONDS} s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
