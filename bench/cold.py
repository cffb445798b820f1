"""Cold build: `cargo build` (dev profile, as cargo builds proc macros) of the
macros crate from an empty target folder, against a syn-based reference
crate built the same way in the same run from Debian's packaged crates.

Incremental compilation is off for both, as for any crate built as a
dependency. Wall time is what a user waits; CPU time (all processes of the
build) shows how much of the machine the build takes.

Every build runs with `--timings`: the medians of the macros crate's steps
(compiling `cc`, compiling the build script, running it, the crate, and the
bridge crate, which has no build script and is compiled beside the macros
crate's) are printed for each side, with when each started and ended, and
with a base the build script's compile is compared between the two.

`python3 bench/cold.py costs` measures what each C++ source adds to the
compile of the unity file that holds it, in instructions (cachegrind, four
compiles at a time, about ten minutes), and prints the `cost` lines of
core-build.txt, which the build script balances its unity files with.
"""

import glob
import json
import os
import re
import statistics
import shutil
import subprocess
import sys

import harness
from harness import Comparison, say

DEBIAN_REGISTRY = harness.DEBIAN_REGISTRY
REFERENCE = os.path.join(harness.BENCH, "reference-macro")


def reference_available():
    """Whether Debian's crates of the reference are there; says what to
    install when not."""
    entries = os.listdir(DEBIAN_REGISTRY) if os.path.isdir(DEBIAN_REGISTRY) else []
    found = all(
        any(entry.startswith(prefix) for entry in entries)
        for prefix in ("syn-1.", "quote-1.", "proc-macro2-1.")
    )
    if not found:
        harness.fail(
            "Debian's syn 1, quote and proc-macro2 are missing: "
            "apt-get install librust-syn-dev librust-quote-dev librust-proc-macro2-dev"
        )
    return found


# The steps of the macros crate's build that `cargo build --timings` reports:
# those on the critical path in the order they run, then the bridge crate,
# which has no build script and is compiled beside the macros crate's (a
# commit from before the split has no such step).
STEPS = (("cc", ""), ("quarlo-macros", "build-script"), ("quarlo-macros", "build-script (run)"),
         ("quarlo-macros", ""), ("quarlo-macros-bridge", ""))
STEP_NAMES = ("cc", "build script", "its run", "crate", "bridge")
UNIT_DATA = re.compile(r"const UNIT_DATA = (\[.*?\]);", re.S)


def timing_units(target):
    """The units of the report of `cargo build --timings` in `target`, by
    (package, target), or None."""
    try:
        with open(os.path.join(target, "cargo-timings", "cargo-timing.html")) as f:
            units = json.loads(UNIT_DATA.search(f.read()).group(1))
    except (OSError, AttributeError, ValueError):
        return None
    return {(u["name"], u.get("target", "").strip()): u for u in units}


def step_times(target, steps=STEPS):
    """Seconds of each of `steps` in the build of `target` (None where it
    has no such step)."""
    units = timing_units(target)
    if units is None:
        return None
    return [units[step]["duration"] if step in units else None for step in steps]


def step_spans(target, steps=STEPS):
    """When each of `steps` started and ended in the build of `target`, in
    seconds from the start of the build (None where it has no such step)."""
    units = timing_units(target)
    if units is None:
        return None
    return [(units[s]["start"], units[s]["start"] + units[s]["duration"]) if s in units else None
            for s in steps]


def span_line(label, samples, names=STEP_NAMES):
    """The median start and end of each step over the runs of one side."""
    parts = []
    for i, name in enumerate(STEP_NAMES):
        spans = [spans[i] for spans in samples if spans and spans[i] is not None]
        if name in names and spans:
            start = statistics.median(s for s, _ in spans)
            end = statistics.median(e for _, e in spans)
            parts.append(f"{name} {start:.2f}-{end:.2f}")
    return f"   {label} steps from the build's start (medians, s): " + ", ".join(parts)


def build(side, jobs, base=None):
    target = os.path.join(harness.GEN, f"cold-{side}")
    shutil.rmtree(target, ignore_errors=True)
    env = harness.environment(CARGO_TARGET_DIR=target, CARGO_INCREMENTAL=0)
    cmd = [harness.cargo(), "build", "-q", "--timings"] + harness.DEBIAN_CRATES
    if jobs:
        cmd += ["-j", str(jobs)]
    if side in ("ours", "base"):
        source = base if side == "base" else harness.SOURCE
        cmd += ["-p", "quarlo-macros", "--manifest-path", os.path.join(source, "Cargo.toml")]
    else:
        cmd += ["--manifest-path", os.path.join(REFERENCE, "Cargo.toml")]
    result = harness.run_timed(cmd, env=env)
    result.steps = step_times(target)
    result.spans = step_spans(target)
    return result


def step_line(label, samples, names=STEP_NAMES):
    """The median of each step over the runs of one side (`names` the steps
    reported, in the order of STEPS)."""
    parts = []
    for i, name in enumerate(STEP_NAMES):
        times = [steps[i] for steps in samples if steps and steps[i] is not None]
        if name not in names:
            continue
        if times:
            parts.append(f"{name} {statistics.median(times):.2f} s")
    return f"   {label} steps (medians, cargo --timings): " + ", ".join(parts)


def measure(runs, base_rev=None):
    """With `base_rev`, the macros crate at that commit is built too, in the
    same rounds, and compared with ours (`--cold-base REV` of bench/run)."""
    say(f"== cold build of the macros crate against syn 1 (full) + quote + proc-macro2 ({runs} runs)")
    base = None
    if base_rev:
        commit, base = harness.extract(base_rev)
        say(f"   and against the macros crate at {commit}")
    if not reference_available():
        return None
    results = {}
    # The targets against the reference: (wall, CPU) at -j2 and with the
    # default jobs.
    targets = {2: (0.65, 0.75), None: (0.60, 0.75)}
    for jobs in (2, None):
        wall_target, cpu_target = targets[jobs]
        name = f"-j{jobs}" if jobs else "default jobs"
        wall = Comparison(f"cold build {name} (wall)")
        cpu = Comparison(f"cold build {name} (cpu)")
        base_wall = Comparison(f"cold build {name}, base (wall)")
        base_cpu = Comparison(f"cold build {name}, base (cpu)")
        script = Comparison(f"build script's compile {name}")
        steps = {"ours": [], "base": []}
        spans = {"ours": [], "base": []}
        for round_ in range(runs):
            ref = build("reference", jobs)
            # The base and ours take turns at coming right after the reference.
            if round_ % 2:
                ours = build("ours", jobs)
                older = build("base", jobs, base) if base else None
            else:
                older = build("base", jobs, base) if base else None
                ours = build("ours", jobs)
            for label, result in (("reference", ref), ("base", older), ("ours", ours)):
                if result is not None and not result.ok:
                    harness.fail(f"cold build of {label} failed:")
                    harness.fail(harness.first_lines(result.stderr))
                    return None
            wall.add(ref.wall, ours.wall)
            cpu.add(ref.cpu, ours.cpu)
            steps["ours"].append(ours.steps)
            spans["ours"].append(ours.spans)
            if older:
                base_wall.add(older.wall, ours.wall)
                base_cpu.add(older.cpu, ours.cpu)
                steps["base"].append(older.steps)
                spans["base"].append(older.spans)
                if ours.steps and older.steps and ours.steps[1] and older.steps[1]:
                    script.add(older.steps[1], ours.steps[1])
        say(wall.line(wall_target, base="ref  "))
        say(cpu.line(cpu_target, base="ref  "))
        if base:
            say(base_wall.line(base="base "))
            say(base_cpu.line(base="base "))
            say(script.line(base="base "))
            say(step_line("base", steps["base"]))
            say(span_line("base", spans["base"]))
        say(step_line("ours", steps["ours"]))
        say(span_line("ours", spans["ours"]))
        results[name] = (wall, cpu)
    return results


def core_flags():
    """The flags the build script compiles the core with under g++ (core-build.txt),
    and the level of the cold sources."""
    core = harness.core_build()
    flags = [f"-std={core['std'][0][0]}", f"-O{core['level'][0][0]}", "-fPIC"]
    flags += [flag for line in core.get("gnu-flag", []) for flag in line]
    return flags, f"-O{core['cold-level'][0][0]}"


def cold_sources():
    """The cold sources of core-build.txt."""
    return {line[0] for line in harness.core_build().get("cold", [])}


# About what g++ runs in a hundredth of a second (the four unity files at
# 9a8daa0: 24,542M instructions in 8.13 s of user time on a quiet machine):
# the `cost` lines keep their unit, counted instead of timed.
INSTRUCTIONS_PER_HUNDREDTH = 30_000_000


def core_sources():
    """The core's sources, relative to the repository, in path order."""
    root = harness.REPO
    return sorted(
        os.path.relpath(path, root).replace(os.sep, "/")
        for folder in harness.core_build()["dirs"][0]
        for path in glob.glob(os.path.join(root, folder, "**", "*.cpp"), recursive=True)
    )


def source_costs(cxx="g++"):
    """What each source adds to the unity file that holds it, in
    instructions (cachegrind, exact on a loaded machine) scaled to
    hundredths of a second, as the `cost` lines of core-build.txt: the hot
    sources in one file at the core level and the cold ones in one at the
    cold level, as a two-job build makes them, each file counted whole and
    once without each of its sources. A source's cost is what the file
    loses without it, so the instantiations and inline functions its
    neighbours share with it are counted once, in the file, not in every
    source that uses them."""
    from concurrent.futures import ThreadPoolExecutor

    import core_compile

    root = harness.REPO
    work = os.path.join(harness.GEN, "costs")
    os.makedirs(work, exist_ok=True)
    cold = cold_sources()
    flags, cold_level = core_flags()
    sources = core_sources()
    files = {
        "hot": ([src for src in sources if src not in cold], []),
        "cold": ([src for src in sources if src in cold], [cold_level]),
    }
    commands = []
    for name, (members, level) in files.items():
        for left_out in [None] + members:
            tag = f"{name}_{members.index(left_out) if left_out else 'all'}"
            unit = os.path.join(work, f"{tag}.cpp")
            with open(unit, "w") as out:
                out.writelines(f'#include "{src}"\n' for src in members if src != left_out)
            obj = os.path.join(work, f"{tag}.o")
            compile_ = [cxx] + flags + level + ["-I", root, "-c", "-o", obj, unit]
            commands.append(((name, left_out), (compile_, os.path.join(work, tag))))

    def count(command):
        return core_compile.instructions(*command[1])

    with ThreadPoolExecutor(core_compile.PARALLEL) as pool:
        counts = dict(zip((key for key, _ in commands), pool.map(count, commands)))
    for name, (members, _) in files.items():
        whole = counts[(name, None)]
        print(f"# {name}: {len(members)} sources, {whole / 1e6:,.0f}M", flush=True)
        for src in members:
            added = whole - counts[(name, src)]
            cost = max(round(added / INSTRUCTIONS_PER_HUNDREDTH), 1)
            print(f"cost {src} {cost}  # {added / 1e6:,.0f}M", flush=True)


if __name__ == "__main__":
    if sys.argv[1:] != ["costs"]:
        sys.exit("usage: bench/cold.py costs")
    source_costs()
