"""Token trees of Rust source for the rustc fuzzer: a small lexer, the printer,
and the mutations applied to the seeds.

A tree is a Leaf (one token: identifier, literal, lifetime or punctuation,
multi-character punctuation kept whole, or a `mark` that prints nothing and
bounds a region of the text) or a Group (a delimiter and its children). Mutations work on trees, so delimiters always stay balanced and
a case never breaks the module around it.
"""

import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
import keyword_table  # noqa: E402
import macro_table  # noqa: E402

# The names right before a macro's input: `!`, and every attribute macro's.
MACRO_HEADS = ("!",) + tuple(row.rust_name for row in macro_table.rows() if row.kind == "ATTRIBUTE")


class Leaf:
    __slots__ = ("kind", "text")

    def __init__(self, kind, text):
        self.kind = kind  # "ident", "literal", "lifetime", "punct", "mark"
        self.text = text


class Group:
    __slots__ = ("delim", "children")

    def __init__(self, delim, children):
        self.delim = delim  # "(", "[" or "{"
        self.children = children


CLOSE = {"(": ")", "[": "]", "{": "}"}


def clone(trees):
    return [Leaf(t.kind, t.text) if isinstance(t, Leaf) else Group(t.delim, clone(t.children)) for t in trees]

# Longest first, so that `..=` wins over `..` and `::` over `:`.
PUNCT = sorted(["...", "..=", "<<=", ">>=", "::", "->", "=>", "==", "!=", "<=", ">=", "&&", "||",
                "+=", "-=", "*=", "/=", "%=", "^=", "&=", "|=", "<<", ">>", "..", "=", "<", ">",
                "!", "~", "+", "-", "*", "/", "%", "^", "&", "|", "@", ".", ",", ";", ":", "#",
                "$", "?"], key=len, reverse=True)

TOKEN = re.compile(r"""
    (?P<space>\s+|//[^\n]*|/\*.*?\*/)
  | (?P<string>(?:b|c)?r(?P<hashes>\#*)".*?"(?P=hashes)\w*|(?:b|c)?"(?:\\.|[^"\\])*"\w*)
  | (?P<char>b?'(?:\\(?:u\{[0-9a-fA-F]+\}|x[0-9a-fA-F]{2}|.)|[^'\\\n])'\w*)
  | (?P<lifetime>'(?:r\#)?[^\W\d]\w*)
  | (?P<number>(?:0x[0-9a-fA-F_]+|0o[0-7_]+|0b[01_]+|\d[\d_]*(?:\.(?![.\w])|\.\d[\d_]*)?(?:[eE][+-]?[\d_]+)?)\w*)
  | (?P<ident>(?:r\#)?[^\W\d]\w*)
""", re.VERBOSE | re.DOTALL)


def lex(text):
    """The token trees of a text (seeds and odd tokens only: well-formed
    input is assumed)."""
    stack = [[]]
    delims = []
    i = 0
    while i < len(text):
        c = text[i]
        if c in "([{":
            stack.append([])
            delims.append(c)
            i += 1
            continue
        if c in ")]}":
            children = stack.pop()
            stack[-1].append(Group(delims.pop(), children))
            i += 1
            continue
        m = TOKEN.match(text, i)
        if m:
            kind = m.lastgroup if m.lastgroup != "hashes" else "string"
            if kind != "space":
                kind = {"string": "literal", "char": "literal", "number": "literal"}.get(kind, kind)
                if m.group("string") is not None:
                    kind = "literal"
                stack[-1].append(Leaf(kind, m.group(0)))
            i = m.end()
            continue
        for p in PUNCT:
            if text.startswith(p, i):
                stack[-1].append(Leaf("punct", p))
                i += len(p)
                break
        else:
            raise ValueError(f"cannot lex {text[i:i + 20]!r}")
    if delims:
        raise ValueError("unbalanced delimiters")
    return stack[0]


MARK = "\0"


def render(trees):
    """Source text of trees: tokens apart by blanks, a new line after `;` and
    after a brace group near the top so that findings stay readable."""
    return render_marked(trees)[0]


def render_marked(trees):
    """The source text of trees and the character ranges that `mark` leaves
    enclose, two by two."""
    text = render_text(trees).replace(f" {MARK}", MARK).replace(f"{MARK} ", MARK)
    regions, plain, start = [], [], 0
    for piece in text.split(MARK):
        plain.append(piece)
        start += len(piece)
        regions.append(start)
    return "".join(plain), list(zip(regions[0:-1:2], regions[1:-1:2]))


def render_text(trees, depth=1):
    out = []
    for t in trees:
        if isinstance(t, Leaf):
            out.append(MARK if t.kind == "mark" else t.text)
            if t.text == ";" and depth <= 3:
                out.append("\n")
        else:
            inner = render_text(t.children, depth + 1)
            out.append(f"{t.delim}{inner}{CLOSE[t.delim]}")
            if t.delim == "{" and depth <= 2:
                out.append("\n")
    text = " ".join(out)
    return text.replace("\n ", "\n")


# --- what mutations put in ---------------------------------------------------

ODD_LITERALS = [
    '"€"', '"\\u{feff}"', '"quarlo::été☃"', '"::"', '""', '" "', '"a::"', '"::a::b"', '"a::::b"',
    '"r#type"', '"r#crate"', '"self"', '"super::x"', '"crate"', '"crate::quarlo"', '"0"', '"a b"',
    '"a\\nb"', '"_"', '"__"', '"ß"', '"İ"', '"ǅ"', '"𝔘"', '"a\\u{200d}b"', '"1a"', '"a-b"', '"\\\\"',
    '"\'"', '"\\""', '"quarlo::"', '"::quarlo"', '"quarlo :: runtime"', '"a::<b>"', '"a\\tb"', '"\\0"',
    '"Ω::ω"', '"東京"', '"a\\u{301}"', '"x\\u{10ffff}"', '"\\r\\n"', '"a\\\n   b"', '"::::"',
    "r\"a\\b\"", 'r#"a"b"#', 'r##"q"#"##', 'b"x"', "br\"x\"", 'c"x"', "cr\"x\"", '"abc"suffix',
    "0", "1", "-1", "00", "007", "18446744073709551615", "18446744073709551616", "4294967296",
    "340282366920938463463374607431768211456", "1u8", "1i128", "1usize", "0x10", "0b1", "0o7",
    "1_000", "1e3", "1.0", "1.5e-3", "0.0", "1f32", "'x'", "'\\u{1F980}'", "b'x'", "'\\''",
    "true", "false", "2", "64", "65", "0_usize", "1__", "0xffff_ffff_ffff_ffff",
    # Paths through words that some edition reserves.
    '"gen"', '"r#gen"', '"gen::gen"', '"self::gen"', '"super::r#gen"', '"try"', '"r#try::r#async"',
    '"dyn"', '"r#await"', '"union::gen"', '"r#yield"', '"box"',
]

# Option values that are no literal, or a negative one: several tokens each.
ODD_VALUES = ['-"ignore"', "-true", "-'x'", "- 1", "--1", "-(1)", "!true", "1 + 1", "(1)", "{ 1 }",
              "-x", "a::b", "&1", '("current_thread")', "-1.5", "-0x10", "[2]", "x as u8"]

ODD_IDENTS = [
    "flavor", "worker_threads", "start_paused", "crate", "unhandled_panic", "Flavor", "FLAVOR",
    "r#flavor", "r#type", "r#async", "été", "ǅ", "Ω", "東京", "_", "__", "_0", "self", "Self",
    "super", "async", "await", "fn", "main", "test", "quarlo", "core", "std", "body", "r#main",
    "ſtart_paused", "worKer_threads", "İ", "ﬀ", "a\u0301", "union", "macro_rules", "dyn", "gen",
    "try", "yield", "box", "unsafe", "extern", "const", "static", "impl", "where", "mut", "ref",
    "Some", "None", "Ok", "Err", "Default", "compile_error", "panic", "pin", "select",
]

PUNCTS = [",", "=", "::", ":", ";", "#", "!", "&", "|", "@", "..", "..=", "->", "=>", "-", "*",
          "<", ">", "?", "+", "."]

KEYWORDS = keyword_table.words(kind="Strict")

# Fragment kinds of macro_rules! a slice may be forwarded as, by what the
# slice holds; each reaches the macro as a none-delimited group (or, for
# `ident`, `lifetime` and `tt`, as the bare tokens).
FRAGMENTS = ["expr", "literal", "ty", "pat", "pat_param", "meta", "path", "tt", "ident", "block",
             "stmt", "item", "vis", "lifetime"]


def sequences(trees):
    """Every list of siblings, with a weight: the inputs of macros (a group
    right after `main`, `test`, ... or after `!`) count several times."""
    out = [(trees, 1)]

    def walk(seq):
        for i, t in enumerate(seq):
            if isinstance(t, Group):
                weight = 1
                before = seq[i - 1] if i else None
                if isinstance(before, Leaf) and (
                        before.text in MACRO_HEADS):
                    weight = 6
                out.append((t.children, weight))
                walk(t.children)

    walk(trees)
    return out


def pick_sequence(rng, trees):
    seqs = sequences(trees)
    total = sum(w for _, w in seqs)
    r = rng.uniform(0, total)
    for seq, w in seqs:
        r -= w
        if r <= 0:
            return seq
    return seqs[-1][0]


def all_leaves(trees):
    out = []
    for t in trees:
        if isinstance(t, Leaf):
            out.append(t)
        else:
            out.extend(all_leaves(t.children))
    return out


def depth_of(trees):
    return max((1 + depth_of(t.children) for t in trees if isinstance(t, Group)), default=0)


def has_dollar(trees):
    return any(leaf.text == "$" for leaf in all_leaves(trees))


# --- the mutations -----------------------------------------------------------
# Each takes (rng, trees of the case, the other seeds) and changes the trees
# in place; it returns a short description, or None when it did nothing.


def m_delete(rng, trees, _):
    seq = pick_sequence(rng, trees)
    if not seq:
        return None
    del seq[rng.randrange(len(seq))]
    return "delete"


def m_duplicate(rng, trees, _):
    seq = pick_sequence(rng, trees)
    if not seq:
        return None
    i = rng.randrange(len(seq))
    n = rng.choice([1, 1, 2, 3, 8])
    for _ in range(n):
        seq.insert(i, clone([seq[i]])[0])
    return f"duplicate x{n}"


def m_swap(rng, trees, _):
    seq = pick_sequence(rng, trees)
    if len(seq) < 2:
        return None
    i, j = rng.sample(range(len(seq)), 2)
    seq[i], seq[j] = seq[j], seq[i]
    return "swap"


def m_literal(rng, trees, _):
    # Literals of the chosen sequence first (mostly a macro's input), then
    # any literal of the case.
    found = [leaf for leaf in all_leaves(pick_sequence(rng, trees)) if leaf.kind == "literal"]
    found = found or [leaf for leaf in all_leaves(trees) if leaf.kind == "literal"]
    if not found:
        return None
    leaf = rng.choice(found)
    new = rng.choice(ODD_LITERALS)
    leaf.kind, leaf.text = "literal", new
    return f"literal {new}"


def m_value(rng, trees, _):
    """Replaces the value of a `name = value` option in a macro's input."""
    spots = []
    for seq, weight in sequences(trees):
        if weight == 1:
            continue
        for i in range(len(seq) - 2):
            if isinstance(seq[i], Leaf) and seq[i].kind == "ident" and getattr(seq[i + 1], "text", "") == "=":
                spots.append((seq, i + 2))
    if not spots:
        return None
    seq, i = rng.choice(spots)
    kind, text = rng.choice([("literal", rng.choice(ODD_LITERALS))] * 4 + [("ident", rng.choice(ODD_IDENTS))] +
                            [("expr", rng.choice(ODD_VALUES))] * 2)
    seq[i:i + 1] = lex(text) if kind == "expr" else [Leaf(kind, text)]
    return f"value {text}"


def m_ident(rng, trees, _):
    found = [leaf for leaf in all_leaves(trees) if leaf.kind == "ident"]
    if not found:
        return None
    leaf = rng.choice(found)
    new = rng.choice(ODD_IDENTS)
    leaf.text = new
    return f"ident {new}"


def m_insert(rng, trees, _):
    seq = pick_sequence(rng, trees)
    kind, pool = rng.choice([("punct", PUNCTS), ("ident", KEYWORDS), ("literal", ODD_LITERALS),
                             ("ident", ODD_IDENTS)])
    text = rng.choice(pool)
    seq.insert(rng.randrange(len(seq) + 1), Leaf(kind, text))
    return f"insert {text}"


def m_wrap(rng, trees, _):
    seq = pick_sequence(rng, trees)
    if not seq:
        return None
    i = rng.randrange(len(seq))
    j = rng.randrange(i, len(seq)) + 1
    delim = rng.choice("([{")
    seq[i:j] = [Group(delim, seq[i:j])]
    return f"wrap {delim}"


def m_unwrap(rng, trees, _):
    seq = pick_sequence(rng, trees)
    groups = [i for i, t in enumerate(seq) if isinstance(t, Group)]
    if not groups:
        return None
    i = rng.choice(groups)
    seq[i:i + 1] = seq[i].children
    return "unwrap"


def m_redelimit(rng, trees, _):
    seq = pick_sequence(rng, trees)
    groups = [t for t in seq if isinstance(t, Group)]
    if not groups:
        return None
    g = rng.choice(groups)
    g.delim = rng.choice("([{")
    return f"delimiter {g.delim}"


# Deep nesting stays well below the depth at which rustc's own parser runs
# out of stack (about a thousand delimiters).
MAX_DEPTH = 400


def m_nest(rng, trees, _):
    seq = pick_sequence(rng, trees)
    if not seq:
        return None
    room = MAX_DEPTH - depth_of(trees) - 8
    if room < 8:
        return None
    depth = min(rng.choice([8, 32, 100, 127, 128, 129, 200, 255, 256, 300, 390]), room)
    i = rng.randrange(len(seq))
    delim = rng.choice("([{")
    inner = [seq[i]]
    for _ in range(depth):
        inner = [Group(delim, inner)]
    seq[i] = inner[0]
    return f"nest {delim} x{depth}"


def m_splice(rng, trees, others):
    other = rng.choice(others)
    donor = pick_sequence(rng, clone(other))
    if not donor:
        return None
    i = rng.randrange(len(donor))
    part = donor[i:i + rng.choice([1, 1, 2, 4])]
    seq = pick_sequence(rng, trees)
    at = rng.randrange(len(seq) + 1)
    seq[at:at + rng.choice([0, 1])] = part
    return "splice"


WHERE_PREDICATES = ["u8: Copy", "for<'a> &'a u8: Copy", "(): Sized", "Vec<u8>: Clone", "'static: 'static"]


def m_where(rng, trees, _):
    """Puts a where clause (or one more predicate) in front of a function's
    body, which another mutation may then forward as a fragment."""
    spots = []
    for seq, _ in sequences(trees):
        for i, t in enumerate(seq):
            if isinstance(t, Leaf) and t.text == "fn" and i + 2 < len(seq):
                body = next((j for j in range(i + 2, len(seq))
                             if isinstance(seq[j], Group) and seq[j].delim == "{"), None)
                if body is not None:
                    spots.append((seq, i, body))
    if not spots:
        return None
    seq, i, body = rng.choice(spots)
    has_where = any(isinstance(t, Leaf) and t.text == "where" for t in seq[i:body])
    predicate = rng.choice(WHERE_PREDICATES)
    added = ([] if not has_where or rng.random() < 0.3 else [Leaf("punct", ",")]) + lex(predicate)
    if rng.random() < 0.3:
        added.append(Leaf("punct", ","))
    seq[body:body] = added if has_where else [Leaf("ident", "where")] + added
    return f"where {predicate}"


def m_non_ascii(rng, trees, _):
    found = [leaf for leaf in all_leaves(trees) if leaf.kind in ("ident", "literal")]
    if not found:
        return None
    leaf = rng.choice(found)
    extra = rng.choice(["é", "\u0301", "Ω", "☃", "€", "\u200d", "\ufeff", "\u00a0", "𝔘", "ǅ", "İ"])
    if leaf.kind == "literal" and leaf.text.endswith('"') and leaf.text.startswith('"'):
        pos = rng.randrange(1, len(leaf.text))
        leaf.text = leaf.text[:pos] + extra + leaf.text[pos:]
    elif leaf.kind == "ident" and not leaf.text.startswith("r#"):
        # Prepended where it may start a name, else appended (rustc refuses
        # the ones that may do neither, as it should).
        leaf.text = extra + leaf.text if extra.isidentifier() and rng.random() < 0.5 else leaf.text + extra
    else:
        return None
    return f"non-ASCII {extra!r}"


def m_fragment(rng, trees, _):
    """Forwards a slice of the case through a macro_rules! fragment: the case
    becomes a macro whose body is the case with `$x` in place of the slice,
    and one call of it with the slice."""
    if has_dollar(trees):
        return None
    seq = pick_sequence(rng, trees)
    if not seq:
        return None
    i = rng.randrange(len(seq))
    n = rng.choice([1, 1, 1, 2, 3, 4])
    part = seq[i:i + n]
    if not part:
        return None
    listed = rng.random() < 0.25 and any(isinstance(t, Leaf) and t.text == "," for t in part)
    name = f"fwd{rng.randrange(1000)}"
    if listed:
        # `$($x:meta),*`: the slice is split at its commas.
        kind = rng.choice(["meta", "expr", "tt", "meta"])
        pattern = f"$($x:{kind}),*"
        use = lex("$($x),*")
    else:
        kind = "tt" if len(part) == 1 and rng.random() < 0.3 else rng.choice(FRAGMENTS)
        pattern = f"$x:{kind}"
        use = lex("$x")
    seq[i:i + n] = use
    body = clone(trees)
    rule = lex(f"({pattern})") + [Leaf("punct", "=>"), Group("{", body)]
    definition = lex(f"macro_rules! {name}") + [Group("{", rule)]
    call = lex(f"{name} !") + [Group("(", part), Leaf("punct", ";")]
    trees[:] = definition + call
    return f"fragment ${kind}{' list' if listed else ''}"


MUTATIONS = [
    (m_delete, 4), (m_duplicate, 3), (m_swap, 3), (m_literal, 4), (m_value, 4), (m_ident, 3), (m_insert, 4),
    (m_wrap, 2), (m_unwrap, 1), (m_redelimit, 1), (m_nest, 1), (m_splice, 2), (m_non_ascii, 3),
    (m_fragment, 3), (m_where, 2),
]


def mutate_case(rng, seed_trees, others):
    trees = clone(seed_trees)
    steps = []
    for _ in range(rng.choice([1, 1, 2, 2, 3, 4, 6])):
        r = rng.uniform(0, sum(w for _, w in MUTATIONS))
        for mutation, w in MUTATIONS:
            r -= w
            if r <= 0:
                break
        done = mutation(rng, trees, others)
        if done:
            steps.append(done)
    return trees, steps or ["none"]
