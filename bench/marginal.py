"""Marginal rebuild: what the macros crate adds to a build that already has
its dependencies, as most real builds already have them (`cc` for this
crate; syn, quote and proc-macro2 for a syn-based one).

Each side is built once into a target folder of its own and kept. Each round
then runs `cargo clean -p CRATE` there (not timed) and `cargo build -p CRATE`
again (timed), so that only the crate itself is compiled: its build script
and that script's run, and the crate with its link. The macros come as two
crates, `quarlo-macros` and the bridge crate `quarlo-macros-bridge` that it
depends on, and a user's build compiles both: both are cleaned (`cargo clean
-p quarlo-macros -p quarlo-macros-bridge`), and the rebuild compiles the
bridge beside the build script. A base commit from before the split has
the macros crate alone, which is cleaned alone. The macros crate and, at
the same commit, the syn-based reference crate are rebuilt this way, in the
same rounds as syn alone's cold build (the reference from an empty target
folder, as in the cold step), at `-j2` and with the default jobs, with
incremental compilation off as for any dependency. With a base commit
(`--cold-base REV`) the macros crate at that commit is rebuilt in the same
rounds too, taking turns with ours at coming right after the reference.

Every rebuild runs with `--timings`; the medians of the macros crate's steps
are printed for each side.
"""

import os
import statistics

import cold
import harness
from harness import Comparison, say

# The package a side's rebuild builds.
BUILT = {"ours": "quarlo-macros", "base": "quarlo-macros", "reference": "reference-macro"}
# The bridge crate of the macros, where the tree has it: a package of ours
# that a user's build compiles too.
BRIDGE = ("quarlo-macros-bridge", os.path.join("host", "bridge", "Cargo.toml"))
REFERENCE_STEP = ("reference-macro", "")
# The steps a rebuild runs: `cc` is built already.
REBUILT = cold.STEP_NAMES[1:]


def cleaned(side, source):
    """The packages `cargo clean -p` removes for `side`: every package of
    ours that the built one needs."""
    packages = [BUILT[side]]
    if side != "reference" and os.path.exists(os.path.join(source, BRIDGE[1])):
        packages.append(BRIDGE[0])
    return packages


def command(side, jobs, source, verb, *options):
    packages = cleaned(side, source) if verb == "clean" else [BUILT[side]]
    cmd = [harness.cargo(), verb, *options, "-q"] + harness.DEBIAN_CRATES
    for package in packages:
        cmd += ["-p", package]
    if jobs and verb == "build":
        cmd += ["-j", str(jobs)]
    if side == "reference":
        return cmd + ["--manifest-path", os.path.join(cold.REFERENCE, "Cargo.toml")]
    return cmd + ["--manifest-path", os.path.join(source, "Cargo.toml")]


def folder(side):
    target = os.path.join(harness.GEN, f"marginal-{side}")
    return target, harness.environment(CARGO_TARGET_DIR=target, CARGO_INCREMENTAL=0)


def prime(side, source=None):
    """Builds `side` once into its kept target folder, dependencies and all."""
    target, env = folder(side)
    return harness.run_timed(command(side, None, source, "build"), env=env)


def rebuild(side, jobs, source=None):
    """Cleans the crate of `side` out of its kept target folder and builds it
    again; the result of the timed build, with its steps."""
    target, env = folder(side)
    clean = harness.run_timed(command(side, None, source, "clean"), env=env)
    if not clean.ok:
        return clean
    result = harness.run_timed(command(side, jobs, source, "build", "--timings"), env=env)
    steps = (REFERENCE_STEP,) if side == "reference" else cold.STEPS
    result.steps = cold.step_times(target, steps)
    result.spans = cold.step_spans(target, steps)
    return result


def reference_line(samples):
    times = [t for t in samples if t is not None]
    if not times:
        return "   reference rebuild steps: none reported"
    median = statistics.median(times)
    return f"   reference rebuild steps (medians, cargo --timings): crate {median:.2f} s"


def measure(runs, base_rev=None):
    say(f"== marginal rebuild of the macros crate, its dependencies built, against syn alone's "
        f"cold build ({runs} runs)")
    base = None
    if base_rev:
        commit, base = harness.extract(base_rev)
        say(f"   and against the macros crate at {commit}")
    for side, source in (("ours", harness.SOURCE), ("base", base)):
        if source:
            say(f"   {side}: cargo clean -p {' -p '.join(cleaned(side, source))}, "
                f"then cargo build -p {BUILT[side]}")
    if not cold.reference_available():
        return None
    sides = {"reference": None, "ours": harness.SOURCE, "base": base}
    for side, source in sides.items():
        if side == "base" and not base:
            continue
        primed = prime(side, source)
        if not primed.ok:
            harness.fail(f"marginal: the first build of {side} failed:")
            harness.fail(harness.first_lines(primed.stderr))
            return None
    results = {}
    # The targets against syn alone's cold build, the same at both job counts.
    target = 0.30
    for jobs in (2, None):
        name = f"-j{jobs}" if jobs else "default jobs"
        wall = Comparison(f"marginal {name} / syn cold (wall)")
        cpu = Comparison(f"marginal {name} / syn cold (cpu)")
        ref_wall = Comparison(f"marginal {name} / syn-based crate's (wall)")
        ref_cpu = Comparison(f"marginal {name} / syn-based crate's (cpu)")
        base_wall = Comparison(f"marginal {name}, base (wall)")
        base_cpu = Comparison(f"marginal {name}, base (cpu)")
        steps = {"ours": [], "base": [], "reference": []}
        spans = {"ours": [], "base": []}
        for round_ in range(runs):
            syn = cold.build("reference", jobs)
            order = ["ours", "base"] if round_ % 2 else ["base", "ours"]
            built = {}
            for side in ["reference"] + order:
                if side == "base" and not base:
                    continue
                built[side] = rebuild(side, jobs, sides[side])
            for label, result in [("syn alone", syn)] + list(built.items()):
                if not result.ok:
                    harness.fail(f"marginal build of {label} failed:")
                    harness.fail(harness.first_lines(result.stderr))
                    return None
            ours = built["ours"]
            wall.add(syn.wall, ours.wall)
            cpu.add(syn.cpu, ours.cpu)
            ref_wall.add(built["reference"].wall, ours.wall)
            ref_cpu.add(built["reference"].cpu, ours.cpu)
            steps["ours"].append(ours.steps)
            spans["ours"].append(ours.spans)
            steps["reference"].append((built["reference"].steps or [None])[0])
            if base:
                base_wall.add(built["base"].wall, ours.wall)
                base_cpu.add(built["base"].cpu, ours.cpu)
                steps["base"].append(built["base"].steps)
                spans["base"].append(built["base"].spans)
        say(wall.line(target, base="syn  "))
        say(cpu.line(target, base="syn  "))
        say(ref_wall.line(base="ref  "))
        say(ref_cpu.line(base="ref  "))
        if base:
            say(base_wall.line(base="base "))
            say(base_cpu.line(base="base "))
            say(cold.step_line("base", steps["base"], REBUILT))
            say(cold.span_line("base", spans["base"], REBUILT))
        say(cold.step_line("ours", steps["ours"], REBUILT))
        say(cold.span_line("ours", spans["ours"], REBUILT))
        say(reference_line(steps["reference"]))
        results[name] = (wall, cpu)
    return results
