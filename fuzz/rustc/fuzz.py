#!/usr/bin/env python3
"""Fuzzes the macros through real rustc.

Builds the macro library and the stand-in runtime with cargo, then compiles
mutated copies of the seeds in fuzz/rustc/seeds.rs with rustc against them:
many cases per rustc run, one module per case, `--emit=metadata`. A case fails
when a macro panics (other than the two aborts of the output-enum helper),
when rustc crashes, is killed by a signal or reports an internal compiler
error, or when it hangs. Some cases are shapes of known outcome instead
(fuzz/rustc/shapes.py: where clauses ahead of forwarded bodies, reserved words
in `crate` paths, values through fragments); such a case also fails when rustc
reports an error it must not, or where it must not, or none where it must. A panic is traced to its case by the line of its
diagnostic; a crash or hang of a whole run is narrowed down by halving the
batch. Each failure is compiled again alone, shrunk, and written under the
output folder with rustc's messages, one folder per family.

Case N of seed S is the same program whatever the batch size, the number of
jobs or the time limit, so a run is repeated by its seed and count.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

sys.dont_write_bytecode = True  # no __pycache__ beside the sources
from mutate import Group, Leaf, lex, mutate_case, render, render_marked
from shapes import SHAPES

ROOT = Path(__file__).resolve().parents[2]
SEEDS = ROOT / "fuzz" / "rustc" / "seeds.rs"
KNOWN = ROOT / "fuzz" / "rustc" / "known"

# The documented aborts of `select_priv_declare_output_enum`; every other
# panic of a macro is a failure.
ALLOWED_ABORTS = ("unexpected macro input", "up to 64 branches supported")
PANIC_MESSAGES = ("custom attribute panicked", "proc macro panicked", "proc-macro derive panicked")
ICE_MARKERS = ("internal compiler error", "thread 'rustc' panicked", "has overflowed its stack",
               "the compiler unexpectedly panicked")
EDITIONS = ("2021", "2018", "2024")


class Finding:
    def __init__(self, kind, detail, case):
        self.kind = kind  # "panic", "ice", "crash", "hang", "outcome"
        self.detail = detail
        self.case = case

    def family(self):
        """The finding with the inputs quoted in its message blanked out, so
        that findings of one cause group together."""
        text = re.sub(r"`[^`]*`", "`…`", self.detail)
        text = re.sub(r'"[^"]*"', '"…"', text)
        text = re.sub(r"\d+", "N", text)
        return f"{self.kind}: {text}"


class Case:
    def __init__(self, seed, index, trees, label, expect=None):
        self.seed = seed
        self.index = index
        self.trees = trees
        self.label = label
        self.expect = expect  # a shape's expectation (shapes.Expect), or None

    def name(self):
        return f"s{self.seed}_c{self.index}"


sys.path.insert(0, str(ROOT / "scripts"))
from debian_crates import DEBIAN_CRATES  # noqa: E402


class Toolchain:
    """The rustc command line that compiles a case file against the built
    macro library and stand-in runtime."""

    def __init__(self, jobs, rustc):
        self.rustc = rustc
        out = subprocess.run(
            ["cargo", "build", "-p", "quarlo", "-j", str(jobs), "--message-format=json"] + DEBIAN_CRATES,
            cwd=ROOT, stdout=subprocess.PIPE, check=True, text=True).stdout
        self.quarlo = self.macros = None
        for line in out.splitlines():
            msg = json.loads(line)
            if msg.get("reason") != "compiler-artifact":
                continue
            name = msg["target"]["name"]
            files = msg["filenames"]
            if name == "quarlo":
                self.quarlo = next(f for f in files if f.endswith(".rlib"))
            elif name == "quarlo_macros" or name == "quarlo-macros":
                self.macros = next(f for f in files if f.endswith((".so", ".dylib", ".dll")))
        if not self.quarlo or not self.macros:
            sys.exit("rustc-fuzz: cargo did not report the quarlo rlib and the macro library")
        self.deps = str(Path(self.macros).parent)

    def command(self, source, out_dir, edition, unstable):
        cmd = [self.rustc, "--edition", edition, "--crate-type", "lib", "--test", "--emit=metadata",
               "--error-format=json", "--cap-lints", "allow", "--out-dir", str(out_dir),
               "--crate-name", "fuzzcase",
               "--extern", f"quarlo={self.quarlo}", "--extern", f"quarlo_macros={self.macros}",
               "-L", f"dependency={self.deps}", str(source)]
        if unstable:
            cmd[1:1] = ["--cfg", "quarlo_unstable"]
        return cmd


class Compiler:
    def __init__(self, toolchain, work, timeout):
        self.toolchain = toolchain
        self.work = work
        self.timeout = timeout
        self.runs = 0

    def compile(self, cases, edition, unstable, tag):
        """Compiles the cases as one crate. Returns (crash finding detail or
        None, panic and outcome findings as (case index, kind, detail), fatal
        case indices, the file, the stderr)."""
        self.runs += 1
        folder = Path(tempfile.mkdtemp(prefix=f"{tag}-", dir=self.work))
        source = folder / "cases.rs"
        text, lines, regions = render_batch(cases)
        source.write_text(text)
        cmd = self.toolchain.command(source, folder, edition, unstable)
        try:
            done = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                  timeout=self.timeout, text=True, errors="replace")
        except subprocess.TimeoutExpired:
            shutil.rmtree(folder, ignore_errors=True)
            return ("hang", f"rustc did not finish within {self.timeout}s"), [], [], text, ""
        shutil.rmtree(folder, ignore_errors=True)
        stderr = done.stderr
        diags, other = [], []
        for line in stderr.splitlines():
            if line.startswith("{"):
                try:
                    diags.append(json.loads(line))
                    continue
                except json.JSONDecodeError:
                    pass
            other.append(line)
        crash = None
        if done.returncode < 0:
            crash = ("crash", f"rustc killed by signal {-done.returncode}")
        elif any(any(m in d.get("message", "") or m in d.get("level", "") for m in ICE_MARKERS)
                 for d in diags) or any(m in line for line in other for m in ICE_MARKERS):
            crash = ("ice", first_ice_line(diags, other))
        elif done.returncode not in (0, 1):
            crash = ("crash", f"rustc exited with status {done.returncode}")
        panics, fatal = [], []
        errors = {}  # case index: its errors as (message, primary span)
        for d in diags:
            message = d.get("message", "")
            if message in PANIC_MESSAGES:
                help_text = "; ".join(c.get("message", "") for c in d.get("children", []))
                if message == "proc macro panicked" and any(
                        help_text == f"message: {a}" for a in ALLOWED_ABORTS):
                    continue
                owner = case_of(d, source, lines)
                panics.append((owner, "panic", f"{message}: {help_text}"))
            elif message.startswith("recursion limit reached") or message.startswith("unterminated"):
                # Stops rustc before the other cases are expanded (an
                # unterminated literal or comment ends lexing).
                fatal.append(case_of(d, source, lines))
            elif d.get("level") == "error" and d.get("spans"):
                owner = case_of(d, source, lines)
                if owner is not None:
                    errors.setdefault(owner, []).append((message, primary_span(d, source)))
        for index, case in enumerate(cases):
            if case.expect is not None and index not in fatal:
                for detail in case.expect.check(errors.get(index, []), regions[index]):
                    panics.append((index, "outcome", detail))
        return crash, panics, fatal, text, "\n".join(other + [d.get("rendered") or "" for d in diags])


def first_ice_line(diags, other):
    for d in diags:
        if "internal compiler error" in d.get("level", "") or "internal compiler error" in d.get("message", ""):
            return d.get("message", "internal compiler error").splitlines()[0][:200]
    for line in other:
        if any(m in line for m in ICE_MARKERS):
            return line.strip()[:200]
    return "internal compiler error"


def primary_span(diag, source):
    """(whether it is in the case file, its first byte, its end byte)."""
    for span in diag.get("spans", []):
        if span.get("is_primary"):
            return (Path(span.get("file_name", "")).name == source.name, span.get("byte_start", -1),
                    span.get("byte_end", -1))
    return (False, -1, -1)


def case_of(diag, source, lines):
    """The index of the case whose module holds the diagnostic's primary span
    (following macro expansions back to the case file), or None."""
    for span in diag.get("spans", []):
        if not span.get("is_primary"):
            continue
        while span is not None:
            if Path(span.get("file_name", "")).name == source.name:
                line = span["line_start"]
                for index, (first, last) in enumerate(lines):
                    if first <= line <= last:
                        return index
                return None
            span = (span.get("expansion") or {}).get("span")
    return None


# Each case reaches the parser as the input of this macro, so that a case
# which is no valid item only fails its own expansion, where a broken item
# written in the file would stop rustc before any macro runs.
BATCH_HEADER = """// rustc fuzzer batch
#![allow(warnings)]
macro_rules! fuzz_case {
    ($($case:tt)*) => { $($case)* };
}
"""


def render_batch(cases):
    """One module per case. Returns the text and, per case, its first and last
    line and the byte ranges of its marked regions."""
    parts = [BATCH_HEADER]
    line = BATCH_HEADER.count("\n") + 1
    offset = len(BATCH_HEADER.encode())
    lines, regions = [], []
    for case in cases:
        body, marked = render_marked(case.trees)
        head = f"// {case.label}\nmod {case.name()} {{ fuzz_case! {{\n"
        module = f"{head}{body}\n}} }}\n"
        at = offset + len(head.encode())
        regions.append([(at + len(body[:a].encode()), at + len(body[:b].encode())) for a, b in marked])
        count = module.count("\n")
        lines.append((line, line + count - 1))
        line += count
        offset += len(module.encode())
        parts.append(module)
    return "".join(parts), lines, regions


def load_seeds():
    trees = lex(SEEDS.read_text())
    seeds = []
    for i in range(len(trees) - 2):
        if (isinstance(trees[i], Leaf) and trees[i].text == "mod" and isinstance(trees[i + 2], Group)
                and trees[i + 2].delim == "{"):
            seeds.append((trees[i + 1].text, trees[i + 2].children))
    if not seeds:
        sys.exit(f"rustc-fuzz: no seed modules in {SEEDS}")
    return seeds


# With `--shape mix`, one case in SHAPE_SHARE is a shape, taken in turn.
SHAPE_SHARE = 4


def make_case(seed, index, seeds, shape="mix"):
    rng = random.Random(f"{seed}/{index}")
    if shape == "mix" and index % SHAPE_SHARE == SHAPE_SHARE - 1:
        shape = sorted(SHAPES)[index // SHAPE_SHARE % len(SHAPES)]
    if shape in SHAPES:
        case = Case(seed, index, [], "")
        case.trees, case.expect, case.label = SHAPES[shape](rng, case.name())
        case.shape = shape
        return case
    name, trees = seeds[rng.randrange(len(seeds))]
    mutated, steps = mutate_case(rng, trees, [t for _, t in seeds])
    return Case(seed, index, mutated, f"seed {name}: {', '.join(steps)}")


def load_known():
    """Message patterns of findings that are known and being fixed: reported,
    but they do not fail the run."""
    if not KNOWN.exists():
        return []
    patterns = []
    for line in KNOWN.read_text().splitlines():
        line = line.strip()
        if line and not line.startswith("#"):
            patterns.append(re.compile(line))
    return patterns


class Fuzzer:
    def __init__(self, args, toolchain):
        self.args = args
        self.work = Path(tempfile.mkdtemp(prefix="rustc-fuzz-"))
        self.compiler = Compiler(toolchain, self.work, args.timeout)
        self.single = Compiler(toolchain, self.work, args.timeout)
        self.findings = {}

    def settings(self, batch):
        """Edition and `--cfg quarlo_unstable` of a batch: they vary with the
        batch number."""
        return EDITIONS[batch % len(EDITIONS)], batch % 2 == 1

    def run_batch(self, number, cases):
        edition, unstable = self.settings(number)
        found = []
        # The shapes run apart from the mutated cases: one of those may hide
        # the others' expansions or move rustc's messages (an unterminated
        # string, say), and the shapes are judged on every message.
        shapes = [c for c in cases if c.expect is not None]
        pending = [group for group in ([c for c in cases if c.expect is None], shapes) if group]
        while pending:
            group = pending.pop()
            crash, panics, fatal, _, stderr = self.compiler.compile(group, edition, unstable, f"b{number}")
            if crash and len(group) == 1:
                found.append(Finding(crash[0], crash[1], group[0]))
                continue
            if crash:
                # Halve until the case that crashes rustc stands alone.
                half = len(group) // 2
                pending += [group[:half], group[half:]]
                continue
            for owner, kind, detail in panics:
                if owner is None:
                    # A panic that cannot be placed: narrow it down by halving.
                    if len(group) == 1:
                        found.append(Finding(kind, detail, group[0]))
                    else:
                        half = len(group) // 2
                        pending += [group[:half], group[half:]]
                        break
                else:
                    found.append(Finding(kind, detail, group[owner]))
            if fatal and len(group) > 1:
                # A case stopped rustc before the others were expanded: run
                # the others again without it.
                drop = {i for i in fatal if i is not None}
                rest = [c for i, c in enumerate(group) if i not in drop]
                if drop and rest:
                    pending.append(rest)
        return [(f, edition, unstable) for f in found]

    def confirm_and_shrink(self, finding, edition, unstable, shrink_it):
        """Compiles the case alone; when it fails the same way, shrinks it by
        deleting token trees while it still does. Returns the case, or None
        when it does not fail alone."""
        def reproduces(trees):
            case = Case(finding.case.seed, finding.case.index, trees, finding.case.label,
                        finding.case.expect)
            crash, panics, _, _, _ = self.single.compile([case], edition, unstable, "one")
            got = ([Finding(crash[0], crash[1], case)] if crash else
                   [Finding(kind, d, case) for _, kind, d in panics])
            return any(g.family() == finding.family() for g in got)

        trees = finding.case.trees
        if not reproduces(trees):
            return None
        # A shape's expectation holds for the case as generated only.
        if not self.args.shrink or not shrink_it or finding.case.expect is not None:
            return trees
        # Each try at shrinking a hang waits for the whole timeout.
        budget = [min(self.args.shrink, 10) if finding.kind == "hang" else self.args.shrink]

        def shrink(seq):
            i = 0
            while i < len(seq) and budget[0] > 0:
                removed = seq.pop(i)
                budget[0] -= 1
                if reproduces(trees):
                    continue
                seq.insert(i, removed)
                if isinstance(removed, Group):
                    shrink(removed.children)
                i += 1

        shrink(trees)
        return trees

    def record(self, finding, edition, unstable):
        family = finding.family()
        entry = self.findings.setdefault(family, {"count": 0, "cases": []})
        entry["count"] += 1
        if len(entry["cases"]) >= self.args.keep:
            return
        trees = self.confirm_and_shrink(finding, edition, unstable, not entry["cases"])
        if trees is None:
            entry["flaky"] = entry.get("flaky", 0) + 1
            return
        finding.case.trees = trees
        entry["cases"].append((finding, edition, unstable))

    def write(self, out):
        out.mkdir(parents=True, exist_ok=True)
        for n, (family, entry) in enumerate(sorted(self.findings.items())):
            folder = out / f"family{n}"
            folder.mkdir(exist_ok=True)
            (folder / "FAMILY").write_text(family + "\n")
            for finding, edition, unstable in entry["cases"]:
                case = finding.case
                text = (f"// {family}\n// {case.label}\n// rustc --edition {edition}"
                        f"{' --cfg quarlo_unstable' if unstable else ''}\n"
                        f"{BATCH_HEADER}fuzz_case! {{\n{render(case.trees)}\n}}\n")
                if finding.case.expect is not None:
                    text = text.replace("fuzz_case! {", f"mod {case.name()} {{ fuzz_case! {{", 1) + "}\n"
                (folder / f"{case.name()}.rs").write_text(text)
                (folder / f"{case.name()}.txt").write_text(finding.detail + "\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=1, help="seed of the run (default 1)")
    parser.add_argument("--cases", type=int, default=2000, help="number of cases (default 2000)")
    parser.add_argument("--time", type=float, default=0, help="stop starting batches after this many seconds (0: no limit)")
    parser.add_argument("--batch", type=int, default=200, help="cases per rustc run (default 200)")
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("JOBS", "4")), help="rustc runs at once (default $JOBS or 4)")
    parser.add_argument("--timeout", type=float, default=60, help="seconds before a rustc run counts as hung (default 60)")
    parser.add_argument("--keep", type=int, default=5, help="cases kept per family (default 5)")
    parser.add_argument("--shrink", type=int, default=150, help="rustc runs spent shrinking each kept case (default 150; 0: no shrinking)")
    parser.add_argument("--out", type=Path, default=ROOT / "build" / "rustc-fuzz", help="where findings go (default build/rustc-fuzz)")
    parser.add_argument("--rustc", default="rustc", help="the compiler to run on the cases (default: rustc on PATH, the one cargo runs)")
    parser.add_argument("--check-seeds", action="store_true", help="only compile the unmutated seeds")
    parser.add_argument("--shape", default="mix", choices=["mix", "none"] + sorted(SHAPES),
                        help="cases of known outcome: one in %d (mix, the default), none, or every "
                             "case of one shape" % SHAPE_SHARE)
    parser.add_argument("--print", type=int, metavar="N", help="print case N of the seed and exit")
    args = parser.parse_args()
    # Deeply nested cases are walked recursively.
    sys.setrecursionlimit(50000)
    threading.stack_size(256 << 20)

    seeds = load_seeds()
    if args.print is not None:
        case = make_case(args.seed, args.print, seeds, args.shape)
        print(f"// {case.label}\n{render(case.trees)}")
        return 0

    toolchain = Toolchain(args.jobs, args.rustc)
    fuzzer = Fuzzer(args, toolchain)
    start = time.monotonic()
    if args.check_seeds:
        batches = [[Case(0, i, trees, f"seed {name}") for i, (name, trees) in enumerate(seeds)]]
    else:
        batches = []
        for first in range(0, args.cases, args.batch):
            batches.append(range(first, min(first + args.batch, args.cases)))

    cases_run = 0
    shape_counts = {}
    stopped = False
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        running = {}
        next_batch = 0
        while next_batch < len(batches) or running:
            while next_batch < len(batches) and len(running) < args.jobs and not stopped:
                if args.time and time.monotonic() - start > args.time:
                    stopped = True
                    break
                spec = batches[next_batch]
                cases = spec if args.check_seeds else [make_case(args.seed, i, seeds, args.shape) for i in spec]
                for case in cases:
                    shape = getattr(case, "shape", None)
                    if shape:
                        shape_counts[shape] = shape_counts.get(shape, 0) + 1
                running[pool.submit(fuzzer.run_batch, next_batch, cases)] = len(cases)
                next_batch += 1
            if not running:
                break
            done, _ = concurrent.futures.wait(running, return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                cases_run += running.pop(future)
                for finding, edition, unstable in future.result():
                    fuzzer.record(finding, edition, unstable)
    elapsed = time.monotonic() - start

    shutil.rmtree(fuzzer.work, ignore_errors=True)
    if args.out.exists():
        shutil.rmtree(args.out)
    fuzzer.write(args.out)
    runs = fuzzer.compiler.runs + fuzzer.single.runs
    print(f"rustc-fuzz: seed {args.seed}: {cases_run} cases in {elapsed:.1f}s "
          f"({cases_run / max(elapsed, 1e-9):.0f} cases/s), {runs} rustc runs"
          f"{' (time limit reached)' if stopped else ''}")
    if shape_counts:
        print("  shapes started: " + ", ".join(f"{n} {name}" for name, n in sorted(shape_counts.items())))
    known = load_known()
    failing = 0
    for n, (family, entry) in enumerate(sorted(fuzzer.findings.items())):
        is_known = any(p.search(family) for p in known)
        kept = len(entry["cases"])
        note = " (known: listed in fuzz/rustc/known)" if is_known else ""
        flaky = f", {entry['flaky']} did not fail alone" if entry.get("flaky") else ""
        print(f"  {entry['count']} x {family}{note}: {kept} kept in {args.out / f'family{n}'}{flaky}")
        if not is_known and kept:
            failing += 1
    if failing:
        print(f"rustc-fuzz: {failing} famil{'y' if failing == 1 else 'ies'} of failures; "
              f"the cases are under {args.out}", file=sys.stderr)
        return 1
    print("rustc-fuzz: no failure" + (" beyond the known ones" if fuzzer.findings else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
