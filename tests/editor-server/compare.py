#!/usr/bin/env python3
"""Drives the editor's macro server (rust-analyzer-proc-macro-srv) as the
editor does and compares its expansions with rustc's, token for token and
span for span.

For each toolchain (stable, and nightly when rustup has it):
1. builds the product's macro library with that toolchain, and a recording
   twin of it: the product's `src/lib.rs` with each macro's call of the bridge
   routed through `record.rs`, which records the call inside rustc;
2. compiles `cases.rs` against the twin, so rustc records, for each macro
   call, the input it handed over and the output the bridge handed back, with
   the span of every token;
3. starts the toolchain's server once per span mode (`Id`, `RustAnalyzer`)
   and asks it to expand the same input with the product's library, with a
   span of its own on every input token;
4. maps every output span, on both sides, to what it stands for (the call
   site, or the input token or delimiter it came from) and compares.

A group received from the server has no whole span: it reports its closing
delimiter's span instead, so an output span that rustc gives as a received
group's whole span matches that group's closing-delimiter span. In the `Id`
span mode a span is one token's id: a span that rustc gives an input token's
location with the call site's context matches that input token's span.

Usage: compare.py [--toolchain NAME]...   (default: stable, then nightly)
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
BUILD = os.path.join(ROOT, "build", "editor-server")
sys.path.insert(0, os.path.join(ROOT, "scripts"))
from debian_crates import DEBIAN_CRATES  # noqa: E402
import macro_table  # noqa: E402
SERVER = "rust-analyzer-proc-macro-srv"
PROTOCOL = 6
EDITION_2021 = 2
# Input spans start this far into the file, so that no range a text lexed by
# the server gives (offsets inside that text) names one of them.
FAR = 1 << 20

DELIMITERS = {"none": 0, "paren": 1, "brace": 2, "bracket": 3}
DELIMITER_NAMES = {v: k for k, v in DELIMITERS.items()}
# Literal kinds of the flat tree.
ERR, BYTE, CHAR, INTEGER, FLOAT, STR, RAW_STR, BYTE_STR, RAW_BYTE_STR, C_STR, RAW_C_STR = range(11)
NO_SUFFIX = 0xFFFFFFFF


class Failure(Exception):
    pass


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        raise Failure(f"`{' '.join(command)}` failed:\n{result.stdout}{result.stderr}")
    return result.stdout


def rustup_has(toolchain):
    if not shutil.which("rustup"):
        return toolchain == "stable"
    result = subprocess.run(["rustup", "run", toolchain, "rustc", "--version"],
                            capture_output=True, text=True)
    return result.returncode == 0


def tool(toolchain, name):
    """The command that runs `name` (cargo, rustc) of `toolchain`."""
    if shutil.which("rustup"):
        return ["rustup", "run", toolchain, name]
    return [name]


# --- building both sides -------------------------------------------------------


def build_product(toolchain, target):
    """Builds the macro library; gives its path and the arguments that link
    another crate root as it is linked: the bridge crate, and what its build
    script asked for (the C++ core and its runtime library)."""
    out = run(tool(toolchain, "cargo") + [
        "build", "--lib", "-p", "quarlo-macros", "-j4", "--message-format=json",
        "--target-dir", target,
    ] + DEBIAN_CRATES, cwd=ROOT)
    library, link = None, []
    for line in out.splitlines():
        message = json.loads(line)
        package = message.get("package_id", "")
        if "quarlo-macros" not in package and "quarlo_macros" not in package:
            continue
        if message.get("reason") == "build-script-executed":
            link += [f"-L{path}" for path in message["linked_paths"]]
            link += [f"-l{lib}" for lib in message["linked_libs"]]
            link += [f"--cfg={cfg}" for cfg in message["cfgs"]]
        elif message.get("reason") == "compiler-artifact" and "proc-macro" in message["target"]["kind"]:
            library = next(f for f in message["filenames"] if f.endswith((".so", ".dylib", ".dll")))
        elif message.get("reason") == "compiler-artifact" and message["target"]["name"] == "quarlo_macros_bridge":
            bridge = next(f for f in message["filenames"] if f.endswith(".rlib"))
            link += ["--extern", f"quarlo_macros_bridge={bridge}", f"-Ldependency={os.path.dirname(bridge)}"]
    if library is None:
        raise Failure("cargo built no proc-macro library for quarlo-macros")
    return library, link


def recording_root():
    """The product's crate root with each macro's bridge call recorded."""
    with open(os.path.join(ROOT, "src", "lib.rs"), encoding="utf-8") as f:
        source = f.read()
    # Paths the crate root names relative to its own folder, made absolute.
    source = re.sub(r'(#\[path = |include_str!\(|include!\()"([^"]*)"',
                    lambda m: m.group(1) + json.dumps(os.path.normpath(os.path.join(ROOT, "src", m.group(2)))),
                    source)
    pieces, last, names = [], 0, []
    for call in re.finditer(r"\bbridge::expand\(", source):
        functions = re.findall(r"\bpub fn (\w+)\s*\(", source[:call.start()])
        if not functions:
            raise Failure("src/lib.rs: a bridge call outside a macro function")
        names.append(functions[-1])
        pieces.append(source[last:call.start()])
        pieces.append(f'record::expand("{functions[-1]}", ')
        last = call.end()
    pieces.append(source[last:])
    missing = [row.rust_name for row in macro_table.rows() if row.rust_name not in names]
    if missing:
        raise Failure(f"src/lib.rs: no bridge call for the macros {missing} of src/macros.def; found {names}")
    record = json.dumps(os.path.join(HERE, "record.rs"))
    return "".join(pieces) + f"\n#[path = {record}]\nmod record;\n"


def record_rustc(toolchain, link, work):
    """Builds the recording twin and compiles the cases against it; gives the
    records rustc wrote, one a macro call."""
    root = os.path.join(work, "recording.rs")
    with open(root, "w", encoding="utf-8") as f:
        f.write(recording_root())
    rustc = tool(toolchain, "rustc")
    run(rustc + ["--edition=2021", "--crate-type=proc-macro", "--crate-name=recording",
                 "--extern=proc_macro", "-Cdebuginfo=0", "--cap-lints=allow", "--out-dir", work, root] + link)
    twin = next(os.path.join(work, f) for f in os.listdir(work)
                if f.startswith("librecording.") and not f.endswith(".rs"))
    records = os.path.join(work, "records.jsonl")
    if os.path.exists(records):
        os.remove(records)
    run(rustc + ["--edition=2021", "--crate-type=lib", "--crate-name=cases", "--emit=metadata",
                 "--cap-lints=allow", "--extern", f"recording={twin}", "--out-dir", work,
                 os.path.join(HERE, "cases.rs")],
        env=dict(os.environ, QUARLO_RECORD_OUT=records))
    with open(records, encoding="utf-8") as f:
        recorded = [json.loads(line) for line in f]
    # Each `recording::` call written in the file runs once.
    with open(os.path.join(HERE, "cases.rs"), encoding="utf-8") as f:
        written = sum(line.count("recording::") for line in f if not line.lstrip().startswith("//"))
    if len(recorded) != written:
        raise Failure(f"cases.rs has {written} macro calls, but rustc recorded {len(recorded)}")
    return recorded


# --- the flat tree ----------------------------------------------------------------

RAW_PREFIX = re.compile(r'^(br|cr|r)(#*)"')


def split_literal(text):
    """A literal's text as the flat tree holds it: (kind | hashes << 8,
    symbol, suffix or None)."""
    m = RAW_PREFIX.match(text)
    if m:
        kind = {"r": RAW_STR, "br": RAW_BYTE_STR, "cr": RAW_C_STR}[m.group(1)]
        hashes = len(m.group(2))
        close = text.rindex('"' + "#" * hashes)
        suffix = text[close + 1 + hashes:]
        return kind | hashes << 8, text[m.end():close], suffix or None
    for prefix, quote, kind in (("b", "'", BYTE), ("b", '"', BYTE_STR), ("c", '"', C_STR),
                                ("", "'", CHAR), ("", '"', STR)):
        if text.startswith(prefix + quote):
            close = text.rindex(quote)
            return kind, text[len(prefix) + 1:close], text[close + 1:] or None
    if text[:1].isdigit() or text[:1] == "-":
        m = re.match(r"^-?(0[xob][0-9a-fA-F_]*|[0-9][0-9_]*(\.[0-9][0-9_]*)?([eE][+-]?[0-9_]+)?)", text)
        symbol, suffix = m.group(0), text[m.end():]
        is_float = (not symbol.lstrip("-").startswith(("0x", "0o", "0b"))
                    and (m.group(2) or m.group(3) or suffix in ("f32", "f64")))
        return (FLOAT if is_float else INTEGER), symbol, suffix or None
    return ERR, text, None


def join_literal(kind, symbol, suffix):
    hashes, kind = kind >> 8, kind & 0xFF
    suffix = suffix or ""
    quoted = {BYTE: ("b'", "'"), CHAR: ("'", "'"), STR: ('"', '"'), BYTE_STR: ('b"', '"'),
              C_STR: ('c"', '"'), RAW_STR: ('r' + "#" * hashes + '"', '"' + "#" * hashes),
              RAW_BYTE_STR: ('br' + "#" * hashes + '"', '"' + "#" * hashes),
              RAW_C_STR: ('cr' + "#" * hashes + '"', '"' + "#" * hashes)}
    if kind in quoted:
        open_, close = quoted[kind]
        return open_ + symbol + close + suffix
    return symbol + suffix


class FlatWriter:
    """Writes trees in the flat encoding; `span_of(tree, part)` gives the span
    id of a leaf (part "span") or a delimiter (part "open", "close")."""

    def __init__(self, span_of, top_span):
        self.span_of = span_of
        self.subtree, self.literal, self.punct, self.ident = [], [], [], []
        self.token_tree, self.text, self.strings = [], [], {}
        self.top_span = top_span

    def intern(self, s):
        if s not in self.strings:
            self.strings[s] = len(self.text)
            self.text.append(s)
        return self.strings[s]

    def encode(self, trees):
        # Breadth first: each group's children are contiguous in token_tree.
        self.subtree += [self.top_span, self.top_span, 0, 0, 0]
        queue = [(0, trees)]
        while queue:
            row, children = queue.pop(0)
            first = len(self.token_tree)
            self.token_tree += [0] * len(children)
            self.subtree[row * 5 + 3], self.subtree[row * 5 + 4] = first, first + len(children)
            for i, tree in enumerate(children):
                kind = tree["kind"]
                if kind == "group":
                    index = len(self.subtree) // 5
                    self.subtree += [self.span_of(tree, "open"), self.span_of(tree, "close"),
                                     DELIMITERS[tree["delimiter"]], 0, 0]
                    queue.append((index, tree["trees"]))
                    entry = index << 2 | 0
                elif kind == "literal":
                    lit_kind, symbol, suffix = split_literal(tree["text"])
                    index = len(self.literal) // 4
                    self.literal += [self.span_of(tree, "span"), self.intern(symbol), lit_kind,
                                     NO_SUFFIX if suffix is None else self.intern(suffix)]
                    entry = index << 2 | 1
                elif kind == "punct":
                    index = len(self.punct) // 3
                    self.punct += [self.span_of(tree, "span"), ord(tree["text"]), int(tree["joint"])]
                    entry = index << 2 | 2
                else:
                    name, raw = tree["text"], tree["text"].startswith("r#")
                    index = len(self.ident) // 3
                    self.ident += [self.span_of(tree, "span"), self.intern(name[2:] if raw else name),
                                   int(raw)]
                    entry = index << 2 | 3
                self.token_tree[first + i] = entry

    def tree(self):
        return {"subtree": self.subtree, "literal": self.literal, "punct": self.punct,
                "ident": self.ident, "token_tree": self.token_tree, "text": self.text}


def decode(flat, span_name):
    """Trees of a flat tree, each span given by `span_name(id)`."""
    sub, lit, punct, ident = flat["subtree"], flat["literal"], flat["punct"], flat["ident"]
    tt, text = flat["token_tree"], flat["text"]

    def children(row):
        out = []
        for entry in tt[sub[row * 5 + 3]:sub[row * 5 + 4]]:
            index, tag = entry >> 2, entry & 3
            if tag == 0:
                out.append({"kind": "group", "delimiter": DELIMITER_NAMES[sub[index * 5 + 2]],
                            "open": span_name(sub[index * 5]), "close": span_name(sub[index * 5 + 1]),
                            "trees": children(index)})
            elif tag == 1:
                span, symbol, kind, suffix = lit[index * 4:index * 4 + 4]
                out.append({"kind": "literal", "span": span_name(span),
                            "text": join_literal(kind, text[symbol],
                                                 None if suffix == NO_SUFFIX else text[suffix])})
            elif tag == 2:
                span, ch, joint = punct[index * 3:index * 3 + 3]
                out.append({"kind": "punct", "span": span_name(span), "text": chr(ch),
                            "joint": bool(joint)})
            else:
                span, name, raw = ident[index * 3:index * 3 + 3]
                out.append({"kind": "ident", "span": span_name(span),
                            "text": ("r#" if raw else "") + text[name]})
        return out

    # A result that is one group comes as that group in row 0.
    if sub[2] != 0:
        return [{"kind": "group", "delimiter": DELIMITER_NAMES[sub[2]], "open": span_name(sub[0]),
                 "close": span_name(sub[1]), "trees": children(0)}]
    return children(0)


# --- what a span stands for ----------------------------------------------------------

RUSTC_SPAN = re.compile(r"^#(\d+) bytes\((\d+)\.\.(\d+)\)$")


def number_input(record):
    """Gives every input token and delimiter a name (`args.3`, `item.0.open`)
    and yields (name, tree, part) for each."""
    def walk(prefix, trees):
        for i, tree in enumerate(trees):
            name = f"{prefix}.{i}"
            if tree["kind"] == "group":
                yield name + ".open", tree, "open"
                yield name + ".close", tree, "close"
                yield name, tree, "span"
                yield from walk(name, tree["trees"])
            else:
                yield name, tree, "span"
    yield from walk("args", record["args"])
    yield from walk("item", record["item"])


class RustcSpans:
    """Maps rustc's span texts to names: the location (`call`, or the name of
    the first input token found there) and the syntax context (`call`,
    `mixed`, `input`). Tokens that rustc gives one span (the `#`, brackets
    and contents of a doc comment) share a name."""

    def __init__(self, record):
        self.locations, self.contexts = {}, {}
        wholes = []
        for name, tree, part in number_input(record):
            if part == "span" and tree["kind"] == "group":
                wholes.append(tree)
                continue
            self.add(tree[part], name)
        # A received group's whole span is named as its closing delimiter,
        # the only span the server has for it, unless a token owns it.
        for tree in wholes:
            self.add(tree["span"], self.name(tree["close"]).split("@")[0])
        for site in ("mixed_site", "call_site"):
            m = self.parse(record[site])
            self.locations[m.group(2, 3)] = "call"
            self.contexts[m.group(1)] = site.split("_")[0]

    @staticmethod
    def parse(text):
        m = RUSTC_SPAN.match(text)
        if not m:
            raise Failure(f"rustc span `{text}` is not of the form `#N bytes(A..B)`")
        return m

    def add(self, text, name):
        """Names the location of span `text`, unless it has a name already."""
        m = self.parse(text)
        self.locations.setdefault(m.group(2, 3), name)
        self.contexts.setdefault(m.group(1), "input")

    def name(self, text):
        m = RUSTC_SPAN.match(text)
        if not m:
            return f"?{text}"
        location = self.locations.get(m.group(2, 3), f"?bytes({m.group(2)}..{m.group(3)})")
        context = self.contexts.get(m.group(1), f"?#{m.group(1)}")
        return f"{location}@{context}"


def rustc_output(record):
    spans = RustcSpans(record)

    def convert(trees):
        out = []
        for i, tree in enumerate(trees):
            copy = dict(tree)
            if tree["kind"] == "group":
                copy["open"], copy["close"] = spans.name(tree["open"]), spans.name(tree["close"])
                copy.pop("span")
                copy["trees"] = convert(tree["trees"])
            else:
                copy["span"] = spans.name(glued_span(trees, i, spans))
            out.append(copy)
        return out

    if "panic" in record:
        return {"panic": record["panic"]}
    return {"trees": convert(record["output"])}


def glued_span(trees, i, spans):
    """The span rustc gave tree `i` before it split it off. rustc keeps joint
    punctuation glued (`::` is one token) and hands such a token back as one
    mark a character; when the span is exactly as long as the characters, it
    splits the span among them too. The span of a mark so split, whose own
    location names nothing, is given back as the whole token's."""
    text = trees[i]["span"]
    m = RUSTC_SPAN.match(text)
    if trees[i]["kind"] != "punct" or not m or "?" not in spans.name(text):
        return text
    first = last = i
    while first > 0 and trees[first - 1]["kind"] == "punct" and trees[first - 1]["joint"]:
        first -= 1
    while last + 1 < len(trees) and trees[last]["kind"] == "punct" and trees[last]["joint"] \
            and trees[last + 1]["kind"] == "punct":
        last += 1
    pieces = [RUSTC_SPAN.match(trees[j]["span"]) for j in range(first, last + 1)]
    if all(p and int(p.group(3)) - int(p.group(2)) == 1 and p.group(1) == m.group(1) for p in pieces) \
            and all(int(a.group(3)) == int(b.group(2)) for a, b in zip(pieces, pieces[1:])):
        return f"#{m.group(1)} bytes({pieces[0].group(2)}..{pieces[-1].group(3)})"
    return text


# --- the server ------------------------------------------------------------------------


class Server:
    def __init__(self, path, library, mode):
        self.library, self.mode = library, mode
        self.process = subprocess.Popen(
            [path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
            env=dict(os.environ, RUST_ANALYZER_INTERNALS_DO_NOT_USE="1"))
        version = self.ask({"ApiVersionCheck": {}})
        if version != {"ApiVersionCheck": PROTOCOL}:
            raise Failure(f"the server answers {version}; this client speaks protocol {PROTOCOL}")
        listed = self.ask({"ListMacros": {"dylib_path": library}})
        self.macros = dict(listed["ListMacros"]["Ok"])
        if mode == "RustAnalyzer":
            self.set_mode(mode)

    def set_mode(self, mode):
        config = {"SetConfig": {"span_mode": mode}}
        if self.ask(config) != config:
            raise Failure(f"the server did not take the {mode} span mode")
        self.mode = mode

    def ask(self, request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise Failure(f"the server ended without answering {json.dumps(request)[:200]}")
        return json.loads(line)

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)

    def ask_expansion(self, name, body, attributes, global_spans, table):
        """Asks the server to expand macro `name` on `body` (and `attributes`,
        for an attribute macro); gives the result, `Ok` or `Err`. `table`,
        five numbers a span, goes only in the RustAnalyzer span mode."""
        rust_analyzer = self.mode == "RustAnalyzer"
        answer = self.ask({"ExpandMacro": {
            "lib": self.library, "env": [], "current_dir": None, "macro_body": body,
            "macro_name": name, "attributes": attributes, "has_global_spans": global_spans,
            "span_data_table": table if rust_analyzer else [],
        }})
        return answer["ExpandMacroExtended" if rust_analyzer else "ExpandMacro"]

    def expand_nothing(self, name):
        """Expands function-like macro `name` on no tokens; gives its trees,
        every span named `call`."""
        writer = FlatWriter(None, 0)
        writer.encode([])
        table = [0 | EDITION_2021 << 23, 0, FAR, FAR + 5, 1]
        result = self.ask_expansion(name, writer.tree(), None,
                                    {"def_site": 0, "call_site": 0, "mixed_site": 0}, table)
        if "Ok" not in result:
            return {"panic": result["Err"]}
        flat = result["Ok"]["tree"] if self.mode == "RustAnalyzer" else result["Ok"]
        return {"trees": decode(flat, lambda span: "call")}

    def expand(self, record):
        """Expands the recorded call; gives its output in the form of
        `rustc_output`."""
        names = {}  # span id -> name
        table = []  # RustAnalyzer mode: five numbers a span

        def new_span(name, context):
            span = len(names)
            names[span] = name
            # Every span its own range, so that a range names a span.
            table.extend([0 | EDITION_2021 << 23, 0, FAR + 10 * span, FAR + 10 * span + 5, context])
            return span

        call = new_span("call@call", 1)
        mixed = new_span("call@mixed", 2)
        # One span a span rustc gave, named as rustc's side names it.
        rustc_spans = RustcSpans(record)
        by_text, ids = {}, {}
        for _, tree, part in number_input(record):
            if part == "span" and tree["kind"] == "group":
                continue
            text = tree[part]
            if text not in by_text:
                by_text[text] = new_span(rustc_spans.name(text), 0)
            ids[(id(tree), part)] = by_text[text]

        def flat(trees):
            writer = FlatWriter(lambda tree, part: ids[(id(tree), part)], call)
            writer.encode(trees)
            return writer.tree()

        kind = self.macros.get(record["macro"])
        attribute = kind == "Attr"
        result = self.ask_expansion(
            record["macro"], flat(record["item"] if attribute else record["args"]),
            flat(record["args"]) if attribute else None,
            {"def_site": call, "call_site": call, "mixed_site": mixed}, table)
        if self.mode == "RustAnalyzer":
            if "Ok" not in result:
                return {"panic": result["Err"]}
            out_table = result["Ok"]["span_data_table"]
            by_range = {tuple(table[i * 5:i * 5 + 4]): names[i] for i in range(len(names))}
            contexts = {0: "input", 1: "call", 2: "mixed"}

            def span_name(span):
                entry = out_table[span * 5:span * 5 + 5]
                location = by_range.get(tuple(entry[:4]), f"?{entry[:4]}").split("@")[0]
                return f"{location}@{contexts.get(entry[4], f'?ctx{entry[4]}')}"

            return {"trees": decode(result["Ok"]["tree"], span_name)}
        if "Ok" not in result:
            return {"panic": result["Err"]}
        return {"trees": decode(result["Ok"], lambda span: names.get(span, f"?id{span}"))}


# --- which path the bridge takes -------------------------------------------------------------

PROBE = os.path.join(ROOT, "tests", "fast-path", "probe.rs")


def probe_path(toolchain, server, work):
    """Builds the probe of the bridge's span questions (tests/fast-path) and
    prints, for each span mode of the server, whether the bridge hands lexed
    tokens on as lexed (the fast path) or gives them the call site again."""
    out = os.path.join(work, "probe")
    os.makedirs(out, exist_ok=True)
    run(tool(toolchain, "rustc") + ["--edition=2021", "--crate-type=proc-macro", "--crate-name=probe",
                                    "-Cdebuginfo=0", "--out-dir", out, PROBE])
    library = next(os.path.join(out, f) for f in os.listdir(out) if f.startswith("libprobe."))
    for modes in (["Id"], ["RustAnalyzer"], ["Id", "RustAnalyzer"]):
        srv = Server(server, library, modes[0])
        try:
            answers = []
            for mode in modes:
                if srv.mode != mode:
                    srv.set_mode(mode)
                answers.append(srv.expand_nothing("on_fast_path"))
        finally:
            srv.close()
        for mode, answer in zip(modes, answers):
            label = " after ".join(reversed(modes[:modes.index(mode) + 1]))
            trees = answer.get("trees", [])
            if len(trees) != 1 or trees[0]["text"] not in ("true", "false"):
                raise Failure(f"the probe answers {answer} in the {label} mode")
            path = "the fast path" if trees[0]["text"] == "true" else "the respanning path"
            print(f"{label} mode: the bridge takes {path}")


# --- comparing -------------------------------------------------------------------------------


def describe(trees):
    """One line a token: what it is and where its span points."""
    lines = []

    def walk(trees, depth):
        for tree in trees:
            pad = "  " * depth
            if tree["kind"] == "group":
                lines.append(f"{pad}{tree['delimiter']} open={tree['open']} close={tree['close']}")
                walk(tree["trees"], depth + 1)
                lines.append(f"{pad}end {tree['delimiter']}")
            else:
                joint = " joint" if tree.get("joint") else ""
                lines.append(f"{pad}{tree['kind']} {tree['text']}{joint} @ {tree['span']}")

    walk(trees, 0)
    return lines


def as_in_id_mode(expansion, record):
    """rustc's expansion as the server's `Id` span mode can give it: there a
    span is one input token's id, its location and context together, so a
    span at an input token's location with the call site's context (a token
    the macro made to read as its own) is that input token's span."""
    if "trees" not in expansion:
        return expansion
    spans = RustcSpans(record)
    inputs = {}
    for _, tree, part in number_input(record):
        if part == "span" and tree["kind"] == "group":
            continue
        name = spans.name(tree[part])
        inputs.setdefault(name.split("@")[0], name)

    def rename(span):
        location, _, context = span.partition("@")
        return inputs.get(location, span) if context == "call" and location != "call" else span

    def convert(trees):
        out = []
        for tree in trees:
            tree = dict(tree)
            if tree["kind"] == "group":
                tree["open"], tree["close"] = rename(tree["open"]), rename(tree["close"])
                tree["trees"] = convert(tree["trees"])
            else:
                tree["span"] = rename(tree["span"])
            out.append(tree)
        return out

    return {"trees": convert(expansion["trees"])}


def difference(rustc, server):
    """None when both expansions are the same, else a short account."""
    if "panic" in rustc or "panic" in server:
        if rustc.get("panic") == server.get("panic"):
            return None
        return f"rustc: {rustc.get('panic', 'expanded')}; server: {server.get('panic', 'expanded')}"
    left, right = describe(rustc["trees"]), describe(server["trees"])
    if left == right:
        return None
    for i, (a, b) in enumerate(zip(left + ["(end)"] * len(right), right + ["(end)"] * len(left))):
        if a != b:
            context = "\n".join(f"      {line}" for line in left[max(0, i - 3):i])
            return f"first difference at token line {i + 1}:\n{context}\n    rustc:  {a}\n    server: {b}"
    return None


def title(record):
    def text(trees):
        words = []
        for tree in trees:
            if tree["kind"] == "group":
                inner = text(tree["trees"])
                pair = {"paren": "()", "brace": "{}", "bracket": "[]", "none": "  "}[tree["delimiter"]]
                words.append(pair[0] + inner + pair[1])
            else:
                words.append(tree["text"])
        return " ".join(words)

    item = text(record["item"])
    return f"{record['macro']}({text(record['args'])}) {item[:60]}"


def compare_toolchain(toolchain):
    sysroot = run(tool(toolchain, "rustc") + ["--print", "sysroot"]).strip()
    server = os.path.join(sysroot, "libexec", SERVER)
    if not os.access(server, os.X_OK):
        print(f"SKIPPED {toolchain}: this toolchain has no {SERVER} (looked for {server})")
        return None
    version = run(tool(toolchain, "rustc") + ["--version"]).strip()
    print(f"--- {toolchain}: {version}")
    work = os.path.join(BUILD, toolchain)
    os.makedirs(work, exist_ok=True)
    target = os.path.join(ROOT, "target") if toolchain == "stable" else os.path.join(work, "target")
    library, link = build_product(toolchain, target)
    records = record_rustc(toolchain, link, work)
    probe_path(toolchain, server, work)
    failures = 0
    # Each mode in a server of its own, as the editor runs it, and then the
    # RustAnalyzer mode in a server that expanded everything in the Id mode
    # first: what the library found out about its host in the first mode must
    # not mislead it in the second.
    for modes in (["Id"], ["RustAnalyzer"], ["Id", "RustAnalyzer"]):
        srv = Server(server, library, modes[0])
        try:
            for mode in modes:
                if srv.mode != mode:
                    srv.set_mode(mode)
                label = " after ".join(reversed(modes[:modes.index(mode) + 1]))
                for record in records:
                    expected = rustc_output(record)
                    if mode == "Id":
                        expected = as_in_id_mode(expected, record)
                    problem = difference(expected, srv.expand(record))
                    if problem:
                        failures += 1
                        print(f"DIFFERS [{label}] {title(record)}\n    {problem}")
                print(f"{label} mode: {len(records)} macro calls compared")
        finally:
            srv.close()
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--toolchain", action="append",
                        help="rustup toolchain to check (repeatable; default: stable, nightly)")
    options = parser.parse_args()
    toolchains = options.toolchain or ["stable", "nightly"]
    failures, compared = 0, 0
    for toolchain in toolchains:
        if not rustup_has(toolchain):
            print(f"SKIPPED {toolchain}: rustup has no such toolchain here")
            continue
        found = compare_toolchain(toolchain)
        if found is not None:
            failures += found
            compared += 1
    if not compared:
        print("SKIPPED: no toolchain here has the editor's macro server; nothing compared")
        return 0
    if failures:
        print(f"{failures} expansions differ between rustc and the editor's macro server")
        return 1
    print("rustc and the editor's macro server expand every case alike")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"error: {failure}", file=sys.stderr)
        sys.exit(1)
