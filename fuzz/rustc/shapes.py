"""Cases of known outcome for the rustc fuzzer: the shapes in which input
reaches the entry macros through `macro_rules!` and the editions, each with
what rustc must report about it. Mutated seeds only show that a macro does
not panic; these show that it accepts, refuses and points where it should.

- where: a function whose where clause comes before a body forwarded as a
  `$b:block` or `$b:tt` fragment through one to three macros, with generics,
  predicates and return types of many forms, some forwarded too, and at times
  the whole function handed on as an item. It must compile without an error.
- crate: `crate = "…"` paths whose segments are the words that some edition
  reserves, written plain or raw, with modules of those names declared, the
  string written in the attribute or forwarded (as a literal, expression,
  tree or the whole option as a meta item). A path that the reader takes must
  compile in every edition; one it refuses gets the refusal alone, on the
  string.
- value: option values that are negative or no literal at all (ranges
  without a start and prefix operators among them), forwarded as `$v:expr`,
  `$v:literal`, `$v:tt`, `$($v:tt)*`, `$v:path` or `$v:ident` through one to
  three macros. Every error sits on the value's tokens where the outermost
  macro is called.
- separator: the same values, forwarded as a fragment (`$v:expr`,
  `$v:literal`, `$v:path`, handed on as such or as a tree) to where the
  arguments want a `,` or an `=`. The parse error sits on the fragment's
  tokens where the outermost macro is called, not on the `$v` that put it
  there.

Each generator takes a random source and the name of the case's module and
returns the case's trees, its expectation and a label. The trees hold two
`mark` leaves around the tokens that errors may point at.
"""

import os
import re
import sys

from mutate import Group, Leaf, lex

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import keyword_table  # noqa: E402


class Expect:
    """What rustc must report about a case: `errors` is "none" (it compiles),
    "placed" (any error, each inside a marked region) or "refused" (at least
    one error, each matching `message` and inside a marked region). Errors
    matching `anywhere` are not checked."""

    def __init__(self, errors, message=None, anywhere=None):
        self.errors = errors
        self.message = message
        self.anywhere = anywhere

    def check(self, errors, regions):
        """Details of what breaks the expectation; `errors` are (message,
        primary span as (file is the case file, byte start, byte end))."""
        found = []
        seen = False
        for message, (in_file, start, end) in errors:
            first = message.splitlines()[0] if message else ""
            if self.anywhere and re.search(self.anywhere, first):
                continue
            if self.errors == "none":
                found.append(f"error in a call that must compile: {first}")
                continue
            inside = in_file and any(a <= start and end <= b for a, b in regions)
            if self.errors == "refused" and not re.search(self.message, first):
                found.append(f"not the refusal expected: {first}")
            elif not inside:
                found.append(f"error away from the tokens it is about: {first}")
            else:
                seen = True
        if self.errors == "refused" and not seen and not found:
            found.append("no refusal where one was expected")
        return found


def marked(trees):
    """`trees` between the two marks of a region that errors may point at."""
    return [Leaf("mark", "")] + trees + [Leaf("mark", "")]


def macro(name, pattern, body):
    """`macro_rules! name { (pattern) => { body }; }` as trees."""
    rule = [Group("(", lex(pattern)), Leaf("punct", "=>"), Group("{", body), Leaf("punct", ";")]
    return lex(f"macro_rules! {name}") + [Group("{", rule)]


def call(name, args):
    """`name!(args);` as trees."""
    return lex(f"{name} !") + [Group("(", args), Leaf("punct", ";")]


def substitute(trees, name, replacement):
    """The trees with every `$name` replaced by `replacement`."""
    out = []
    i = 0
    while i < len(trees):
        t = trees[i]
        if (isinstance(t, Leaf) and t.text == "$" and i + 1 < len(trees) and isinstance(trees[i + 1], Leaf)
                and trees[i + 1].text == name):
            out += replacement
            i += 2
            continue
        out.append(Group(t.delim, substitute(t.children, name, replacement)) if isinstance(t, Group) else t)
        i += 1
    return out


# --- where clauses ahead of forwarded bodies -------------------------------

# (attribute, is a test): tests take no generics and no parameters.
WHERE_ENTRIES = [
    ('#[quarlo::main(flavor = "current_thread")]', False),
    ("#[quarlo::main]", False),
    ('#[quarlo_macros::main_rt(flavor = "current_thread")]', False),
    ("#[quarlo::test]", True),
    ('#[quarlo::test(flavor = "multi_thread", worker_threads = 2)]', True),
    ("#[quarlo_macros::test_rt(start_paused = true)]", True),
]

# Generic parameters, and the names they bring for predicates and returns.
WHERE_GENERICS = [
    ("", set()),
    ("<'a>", {"'a"}),
    ("<T: Default>", {"T"}),
    ("<'a, T: Default + 'a>", {"'a", "T"}),
    ("<const N: usize>", {"N"}),
    ("<'a, T: Default, const N: usize>", {"'a", "T", "N"}),
]

# Predicates, each with the generic names it needs.
WHERE_PREDICATES = [
    ("u8: Copy", set()),
    ("u8: ::core::fmt::Debug + Copy + 'static", set()),
    ("(): Sized", set()),
    ("Vec<u8>: Clone", set()),
    ("[u8; 2]: Copy", set()),
    ("for<'b> &'b u8: Copy", set()),
    ("&'static str: Copy", set()),
    ("<u8 as ::core::ops::Add>::Output: Copy", set()),
    ("fn(u8) -> u8: Copy", set()),
    ("Option<u8>: ::core::default::Default", set()),
    ("'a: 'a", {"'a"}),
    ("&'a u8: Sized", {"'a"}),
    ("T: Default", {"T"}),
    ("T: Default + Sized", {"T"}),
    ("Option<T>: Default", {"T"}),
    ("for<'b> fn(&'b T): Copy", {"T"}),
    ("[u8; N]: Sized", {"N"}),
]

# (return type or "", body value, needs, allowed on tests).
WHERE_RETURNS = [
    ("", "", set(), True),
    ("-> ()", "()", set(), True),
    ("-> u8", "7", set(), False),
    ("-> impl ::core::fmt::Debug", "1u8", set(), False),
    ("-> Result<(), String>", "Ok(())", set(), True),
    ("-> Option<u8>", "None", set(), False),
    ("-> T", "T::default()", {"T"}, False),
    ("-> [u8; N]", "[0; N]", {"N"}, False),
]

BODY_STATEMENTS = ["", "let _x = 1u8;", "let _v: Vec<u8> = Vec::new();", "{ let _ = (); }",
                   "if true { let _ = 2; }"]


def where_case(rng, module):
    attribute, is_test = rng.choice(WHERE_ENTRIES)
    generics, names = ("", set()) if is_test else rng.choice(WHERE_GENERICS)
    returns = [r for r in WHERE_RETURNS if r[2] <= names and (r[3] or not is_test)]
    ret, value, _, _ = rng.choice(returns)
    usable = [p for p, needs in WHERE_PREDICATES if needs <= names]
    predicates = rng.sample(usable, rng.choice([0, 1, 1, 2, 3]))
    where = "where " + ", ".join(predicates) + ("," if predicates and rng.random() < 0.4 else "")
    body = Group("{", lex(f"{rng.choice(BODY_STATEMENTS)} {value}"))

    # What the innermost macro gets: the body always, the return type and
    # the predicates (in brackets, as the body follows them) sometimes.
    forwarded_ret = bool(ret) and rng.random() < 0.3
    forwarded_where = bool(predicates) and rng.random() < 0.4
    params, uses, outer = [], [], []
    if forwarded_ret:
        params.append("$r:ty ,")
        uses.append("$r ,")
        outer += lex(ret[2:].strip()) + [Leaf("punct", ",")]
        ret = "-> $r"
    # A predicate `Type: Bound` whose type and bound are fragments.
    typed = [p for p in predicates if re.fullmatch(r"[^'][^:]*: [\w:]+", p) and not p.startswith("for")]
    forwarded_typed = not forwarded_where and typed and rng.random() < 0.4
    if forwarded_where:
        params.append("[$($w:tt)*]")
        uses.append("[$($w)*]")
        outer.append(Group("[", lex(", ".join(predicates))))
        where = "where $($w)*"
    elif forwarded_typed:
        bounded, bound = typed[0].split(": ")
        params.append("$t:ty , $p:path ,")
        uses.append("$t , $p ,")
        outer += lex(bounded) + [Leaf("punct", ",")] + lex(bound) + [Leaf("punct", ",")]
        where = where.replace(typed[0], "$t: $p", 1)
    uses.append("$b")
    outer.append(body)
    depth = rng.choice([1, 1, 2, 3])
    kinds = [rng.choice(["block", "block", "tt"]) for _ in range(depth)]

    def pattern(kind):
        return " ".join(params + [f"$b:{kind}"])

    name = f"{module}_where"
    fn = lex(f"{attribute} async fn entry{generics}() {ret} {where} $b")
    # Sometimes the whole function, attribute and all, goes on as an item.
    as_item = rng.random() < 0.2
    if as_item:
        item = f"{name}_item"
        trees = macro(item, "$f:item", lex("$f"))
        fn = call(item, fn)
    else:
        trees = []
    trees += macro(f"{name}{depth - 1}", pattern(kinds[-1]), fn)
    for level in range(depth - 2, -1, -1):
        trees += macro(f"{name}{level}", pattern(kinds[level]), call(f"{name}{level + 1}", lex(" ".join(uses))))
    trees += call(f"{name}0", outer)
    label = (f"shape where: {attribute} {generics} {ret} {where} through {'/'.join(kinds)}"
             f"{', predicates forwarded' if forwarded_where else ''}"
             f"{', a predicate as fragments' if forwarded_typed else ''}"
             f"{', return type forwarded' if forwarded_ret else ''}{', as an item' if as_item else ''}")
    return trees, Expect("none"), label


# --- reserved words as `crate` path segments -------------------------------

# The words of the language by the editions that reserve them (from the
# keyword table), and some that stay identifiers everywhere.
STRICT = keyword_table.words(kind="Strict", edition=2015, without="NotRaw")
RESERVED = keyword_table.words(kind="Reserved", edition=2015)
EDITION_2018 = keyword_table.words(edition=2018)
EDITION_2024 = keyword_table.words(edition=2024)
WEAK = ["union", "macro_rules", "raw", "safe", "auto", "default"]
NOT_RAW = keyword_table.words(use="NotRaw")
# Taken plain anywhere by the reader, as the compiler's paths take them at the
# start; they are written here only raw, which the reader refuses, and as the
# path's first segments.
PATH_KEYWORDS = keyword_table.words(use="PathSegment")
ORDINARY = ["rt", "quarlo_rt", "r", "generic", "gen_", "tried", "Async"]
# Words the path reader refuses unless written raw.
REFUSED_PLAIN = set(STRICT + RESERVED + EDITION_2018 + ["_"])

CRATE_REFUSAL = r"^Failed to parse value of `crate` as path"

CRATE_ENTRIES = ['#[quarlo::main(flavor = "current_thread", crate = $c)]',
                 "#[quarlo::test(crate = $c)]",
                 '#[quarlo_macros::main_rt(crate = $c, flavor = "current_thread")]',
                 '#[quarlo::main(crate = $c, worker_threads = 1)]']


def pick_word(rng):
    pool = rng.choice([EDITION_2024 * 3, EDITION_2018, STRICT, RESERVED, WEAK, ORDINARY, NOT_RAW])
    word = rng.choice(pool)
    return word, word in PATH_KEYWORDS or rng.random() < 0.3


def crate_case(rng, module):
    segments = [pick_word(rng) for _ in range(rng.choice([1, 1, 2, 3]))]
    prefix = rng.choice(["", "", "self::", "super::", f"crate::{module}::"])
    refused = any((raw and word in NOT_RAW) or (not raw and word in REFUSED_PLAIN) for word, raw in segments)
    # Modules of those names, nested, the runtime in the innermost; a name
    # that cannot be declared is given another, as its path is refused.
    decl = [Leaf("ident", "pub"), Leaf("ident", "use")] + lex("::quarlo::*;")
    for i, (word, _) in reversed(list(enumerate(segments))):
        declared = f"r#{word}" if word not in NOT_RAW else f"placeholder{i}"
        decl = lex(f"pub mod {declared}") + [Group("{", decl)]
    separator = rng.choice(["::", "::", " :: ", "::\\n", "\\t::"])
    path = prefix + separator.join(f"r#{w}" if raw else w for w, raw in segments)
    literal = rng.choice([f'"{path}"', f'"{path}"', f'r"{path}"', f'r#"{path}"#'])
    if "\\" in path and literal.startswith("r"):
        literal = f'"{path}"'
    attribute = rng.choice(CRATE_ENTRIES)
    kind = rng.choice(["direct", "direct", "literal", "expr", "tt", "meta"])
    value = marked([Leaf("literal", literal)])
    if kind == "meta":
        # The whole option as a `$c:meta` fragment.
        attribute = attribute.replace("crate = $c", "$c")
        value = lex("crate =") + value
    fn = lex(attribute) + lex("async fn entry() {}")
    if kind == "direct":
        fn = substitute(fn, "c", value)
    if prefix == "super::":
        fn = lex("pub mod inner") + [Group("{", fn)]
    trees = decl
    if kind == "direct":
        trees += fn
    else:
        name = f"{module}_crate"
        trees += macro(name, f"$c:{kind}", fn) + call(name, value)
    expect = Expect("refused", CRATE_REFUSAL) if refused else Expect("none")
    label = f"shape crate: {literal} {'refused' if refused else 'taken'}, {kind}"
    return trees, expect, label


# --- values through fragments -----------------------------------------------

VALUE_ENTRIES = [
    "#[quarlo::main(flavor = $v)]",
    '#[quarlo::main(flavor = "multi_thread", worker_threads = $v)]',
    '#[quarlo::main(flavor = "current_thread", start_paused = $v)]',
    '#[quarlo::main(flavor = "current_thread", unhandled_panic = $v)]',
    '#[quarlo::main(flavor = "current_thread", crate = $v)]',
    "#[quarlo::test(start_paused = $v)]",
    "#[quarlo::test(flavor = $v)]",
    '#[quarlo_macros::test_rt(unhandled_panic = $v, flavor = "current_thread")]',
]

VALUES = [
    # Negative numbers, which are literals to an option.
    "-1", "- 1", "-0", "-1.5", "-1u8", "-0x10", "-18446744073709551616", "-2i64",
    # Negatives of what is no number.
    '-"ignore"', '-"current_thread"', "-true", "-'x'", '-b"x"', "-x", "-(1)", "--1", "- -1",
    "-(-1)", "-[1]", '-r"quarlo"',
    # Other expressions that are no literal.
    "!true", "!false", "1 + 1", "(1)", "(-1)", "{ 1 }", "[1]", "&1", "*x", "x", "a::b", "x as u8",
    "1..2", '"a".len()', "f(1)", "x.y", '("ignore")', "if true { 1 } else { 2 }", "r#true",
    "Some(1)", "::quarlo", "|| 1", '"shutdown_runtime" + 1',
    # Ranges without a start, wherever rustc takes one as an operand.
    "..", ".. ..", ".. ..=1", "..=..", "1.. ..", ".. .. ..", "x..", "..(..)", "1 + ..2", "a = ..",
    # Prefix operators, on ranges too.
    "&..", "-..", "!..", "*..=1", "&mut x", "- - ..", "-..1 + 2", "&&..",
    # Literals, of the option's kind or not.
    "2", "4u8", '"ignore"', '"current_thread"', '"multi_thread"', "true", "false", '"quarlo"',
    '"shutdown_runtime"', "1.5", "'x'", 'b"x"', '"x"suffix', "0", '"::quarlo"', '"nope"',
]

LOCAL_UNAVAILABLE = r"^The local runtime flavor is only available"


# Where the arguments want a `,` (or an `=` and a value) and get a fragment.
SEPARATOR_ENTRIES = [
    '#[quarlo::main(flavor = "current_thread", start_paused $v)]',
    '#[quarlo::main(flavor = "current_thread" $v)]',
    '#[quarlo::main(flavor = "multi_thread", worker_threads = 2 $v)]',
    '#[quarlo::test(start_paused = true $v, flavor = "current_thread")]',
]


def value_case(rng, module):
    return forwarded_case(rng, module, "value", VALUE_ENTRIES, ["expr", "expr", "literal", "tt", "tts", "path", "ident"])


def separator_case(rng, module):
    # Only fragments: bare tokens in the place of a separator join the value
    # before them, and the error then rightly covers that value as well.
    return forwarded_case(rng, module, "separator", SEPARATOR_ENTRIES, ["expr", "literal", "path"])


def forwarded_case(rng, module, shape, entries, outer_kinds):
    text = rng.choice(VALUES)
    value = lex(text)
    one_tree = len(value) == 1
    attribute = rng.choice(entries)
    depth = rng.choice([1, 1, 2, 3])
    # The outermost macro may take any kind (rustc refuses a value that does
    # not fit, at the call); each one inside takes what the one before hands
    # on: a fragment (expression, literal, path) as its own kind or as a
    # tree, bare tokens (from a tree, trees or an identifier) as the tokens.
    is_ident = one_tree and isinstance(value[0], Leaf) and value[0].kind == "ident"
    kinds = [rng.choice(outer_kinds)]
    captured = kinds[0] if kinds[0] in ("expr", "literal", "path") else None
    for _ in range(depth - 1):
        if captured:
            kinds.append(rng.choice([captured, "tt"]))
        else:
            kinds.append(rng.choice(["tts", "expr"] + (["tt"] if one_tree else []) + (["ident"] if is_ident else [])))
            captured = kinds[-1] if kinds[-1] == "expr" else None

    def pattern(kind):
        return "$($v:tt)*" if kind == "tts" else f"$v:{kind}"

    def use(kind):
        return lex("$($v)*" if kind == "tts" else "$v")

    # rustc itself moves a bare token that a second `$v:tt` hands on (not in
    # a repetition, not as `$v:ident`) to that `$v`, keeping its context, and
    # again at each `$v:tt` after: errors then sit at the last one, as rustc's
    # own do.
    relocated = None
    bare_trees = 0
    for level, kind in enumerate(kinds):
        if kind not in ("tt", "tts", "ident"):
            break
        if kind == "tt":
            bare_trees += 1
            if bare_trees >= 2:
                relocated = level

    def use_at(level):
        trees = use(kinds[level])
        return marked(trees) if level == relocated else trees

    name = f"{module}_value"
    fn = substitute(lex(attribute) + lex("async fn entry() {}"), "v", use_at(depth - 1))
    trees = macro(f"{name}{depth - 1}", pattern(kinds[-1]), fn)
    for level in range(depth - 2, -1, -1):
        trees += macro(f"{name}{level}", pattern(kinds[level]), call(f"{name}{level + 1}", use_at(level)))
    trees += call(f"{name}0", marked(value))
    label = (f"shape {shape}: {attribute} with {text} through {'/'.join(kinds)}"
             f"{'' if relocated is None else f', moved by rustc to the $v of level {relocated}'}")
    return trees, Expect("placed", anywhere=LOCAL_UNAVAILABLE), label


SHAPES = {"where": where_case, "crate": crate_case, "value": value_case, "separator": separator_case}
