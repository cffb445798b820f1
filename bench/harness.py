"""Shared pieces of the benchmark drivers: where things live, running a timed
command, medians and ratios, and printing one result line.

The machine these run on is shared and noisy, so every comparison is made
inside one run, interleaving the two sides, and reported as the ratio of the
medians next to the median of the paired ratios (each pair ran back to back).
"""

import os
import resource
import shutil
import statistics
import subprocess
import sys
import time

BENCH = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(BENCH)
GEN = os.path.join(BENCH, "target-gen")

# The sources measured: the working tree, or (the default of bench/run) a
# snapshot of the last commit, so edits made while the benchmarks run cannot
# trigger rebuilds in the middle of a measurement.
SOURCE = REPO


def snapshot():
    """Extracts the last commit into target-gen/snapshot-<commit> (once) and
    measures that from now on; returns the commit."""
    global SOURCE
    commit, SOURCE = extract("HEAD")
    return commit


def extract(rev):
    """Extracts commit `rev` into target-gen/snapshot-<commit> (once);
    returns the commit and the folder."""
    commit = subprocess.run(
        ["git", "-C", REPO, "rev-parse", "--short=10", rev],
        capture_output=True, text=True, check=True,
    ).stdout.strip()
    root = os.path.join(GEN, f"snapshot-{commit}")
    if not os.path.isdir(root):
        partial = root + ".partial"
        shutil.rmtree(partial, ignore_errors=True)
        os.makedirs(partial)
        archive = subprocess.run(
            ["git", "-C", REPO, "archive", "--format=tar", commit], capture_output=True, check=True
        ).stdout
        subprocess.run(["tar", "-x", "-C", partial], input=archive, check=True)
        os.rename(partial, root)
    return commit, root


# Debian's packaged crates, for every cargo command.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "scripts"))
from debian_crates import DEBIAN_CRATES, DEBIAN_REGISTRY  # noqa: E402,F401


def core_build():
    """The entries of core-build.txt (the build description the crate's build
    script reads) as a dict: key -> list of the values of all its lines."""
    entries = {}
    with open(os.path.join(SOURCE, "core-build.txt")) as f:
        for line in f:
            words = line.split("#", 1)[0].split()
            if words:
                entries.setdefault(words[0], []).append(words[1:])
    return entries


def cargo():
    """cargo from rustup's folder when there is one, so `+nightly` works."""
    home = os.path.expanduser("~/.cargo/bin/cargo")
    return home if os.path.exists(home) else shutil.which("cargo") or "cargo"


def has_nightly():
    try:
        out = subprocess.run(
            [cargo(), "+nightly", "--version"], capture_output=True, text=True, timeout=120
        )
    except (OSError, subprocess.TimeoutExpired):
        return False
    return out.returncode == 0


class Timed:
    """Wall-clock and child CPU seconds of one command, with its output."""

    def __init__(self, wall, cpu, returncode, stdout, stderr):
        self.wall = wall
        self.cpu = cpu
        self.returncode = returncode
        self.stdout = stdout
        self.stderr = stderr

    @property
    def ok(self):
        return self.returncode == 0


def run_timed(cmd, cwd=None, env=None):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    proc = subprocess.run(cmd, cwd=cwd, env=env, capture_output=True, text=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return Timed(wall, cpu, proc.returncode, proc.stdout, proc.stderr)


def environment(**changes):
    env = dict(os.environ)
    for key, value in changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = str(value)
    return env


def touch(path):
    now = time.time()
    os.utime(path, (now, now))


def first_lines(text, n=12):
    lines = [line for line in text.splitlines() if line.strip()]
    return "\n".join("    " + line for line in lines[:n])


class Comparison:
    """Samples of a floor (or reference) and ours, taken in pairs."""

    def __init__(self, label, unit="s"):
        self.label = label
        self.unit = unit
        self.floor = []
        self.ours = []

    def add(self, floor, ours):
        self.floor.append(floor)
        self.ours.append(ours)

    def ratio(self):
        return statistics.median(self.ours) / statistics.median(self.floor)

    def paired_ratio(self):
        return statistics.median(o / f for f, o in zip(self.floor, self.ours))

    def line(self, target=None, base="floor"):
        if not self.floor:
            return f"{self.label}: no samples"
        f = statistics.median(self.floor)
        o = statistics.median(self.ours)
        verdict = ""
        if target is not None:
            verdict = "  (target <= %.2fx: %s)" % (target, "met" if self.ratio() <= target else "MISSED")
        return "%-44s %s %8.3f %s  ours %8.3f %s  ratio %.3fx  paired %.3fx  n=%d%s" % (
            self.label,
            base,
            f,
            self.unit,
            o,
            self.unit,
            self.ratio(),
            self.paired_ratio(),
            len(self.floor),
            verdict,
        )


def say(text=""):
    print(text, flush=True)


def fail(text):
    print(text, file=sys.stderr, flush=True)
