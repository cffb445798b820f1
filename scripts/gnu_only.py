#!/usr/bin/env python3
"""Finds what cl.exe would not accept in the C++ core: GNU-only builtins,
attributes, keywords, pragmas, statement expressions, case ranges, computed
goto, zero-length and flexible arrays, and POSIX-only headers, wherever
cl.exe's preprocessor would keep them. Run through scripts/check-gnu-only,
which installs the two standard tools it stands on:

- `unifdef` resolves each file's `#if` chains as cl.exe for x64 sees them
  (the macros it defines, and every other reserved name undefined) and
  leaves conditions on the project's own switches alone, so that every branch
  they may select stays in sight;
- clang's raw lexer (`-dump-raw-tokens`) cuts the file into tokens, so that
  comments and literals never look like code.

A construct may stand only in a branch that cl.exe skips, and that branch's
chain must give cl.exe a branch of its own (its form of the same thing):
`#if defined(_MSC_VER) ... #else __builtin_x() #endif`. GCC and Clang
pragmas, headers of other systems and the GNU operators of conditions need
only be out of cl.exe's sight. Variable-length arrays need the types of the
names in a bound: the compile with -pedantic-errors that scripts/check-windows
runs finds them, and the other syntactic extensions again.
"""

import concurrent.futures
import dataclasses
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The macros cl.exe for x64 defines (with /std:c++20 /EHsc, as the build
# script runs it). `__cplusplus` is 199711L without /Zc:__cplusplus.
CL_DEFINED = {
    "_MSC_VER": "1930",
    "_MSC_FULL_VER": "193000000",
    "_MSVC_LANG": "202002",
    "_WIN32": "1",
    "_WIN64": "1",
    "_M_X64": "100",
    "_M_AMD64": "100",
    "_CPPUNWIND": "1",
    "_CPPRTTI": "1",
    "_MSC_EXTENSIONS": "1",
    "_MT": "1",
    "_INTEGRAL_MAX_BITS": "64",
    "_NATIVE_WCHAR_T_DEFINED": "1",
    "_WCHAR_T_DEFINED": "1",
    "__cplusplus": "199711",
    "__STDC_HOSTED__": "1",
    "__STDCPP_THREADS__": "1",
    "__STDCPP_DEFAULT_NEW_ALIGNMENT__": "16",
}
# Every other reserved name (`__x`, `_X`) in a condition is undefined for
# cl.exe, as are these.
CL_UNDEFINED = {"linux", "unix"}
RESERVED = re.compile(r"^(__|_[A-Z])")

GNU_CONDITIONS = {"__has_builtin", "__has_attribute", "__has_feature", "__has_extension",
                  "__has_warning", "__has_include_next"}
GNU_WORDS = {
    "__attribute__": "GNU attribute (cl.exe: __declspec or a standard attribute)",
    "__attribute": "GNU attribute (cl.exe: __declspec or a standard attribute)",
    "__extension__": "GNU __extension__",
    "typeof": "GNU typeof (decltype)",
    "__typeof__": "GNU typeof (decltype)",
    "__typeof": "GNU typeof (decltype)",
    "__asm__": "GNU inline assembly",
    "__asm": "inline assembly (none on cl.exe for x64)",
    "asm": "inline assembly (none on cl.exe for x64)",
    "__int128": "GNU 128-bit integer",
    "__int128_t": "GNU 128-bit integer",
    "__uint128_t": "GNU 128-bit integer",
    "__restrict__": "GNU __restrict__ (__restrict is common to both)",
    "__label__": "GNU local label",
    "__thread": "GNU thread storage (thread_local)",
    "__PRETTY_FUNCTION__": "GNU __PRETTY_FUNCTION__ (cl.exe: __FUNCSIG__)",
    "__alignof__": "GNU __alignof__ (alignof)",
    "__inline__": "GNU __inline__ (inline)",
    "__volatile__": "GNU __volatile__ (volatile)",
    "__signed__": "GNU __signed__ (signed)",
    "__auto_type": "GNU __auto_type (auto)",
    "__gnu_cxx": "libstdc++'s own namespace",
    "alloca": "alloca (cl.exe: _alloca, from <malloc.h>)",
}
GNU_PREFIXES = (("__builtin_", "GNU builtin"), ("__sync_", "GNU atomic builtin"),
                ("__atomic_", "GNU atomic builtin"))
VENDOR_NAMESPACES = {"gnu", "clang"}
POSIX_HEADERS = re.compile(
    r"^(unistd|pthread|pthread_np|dlfcn|execinfo|cxxabi|alloca|strings|x86intrin|cpuid"
    r"|sys/.*|bits/.*|ext/.*)\.h$|^(bits|ext)/")
NOT_A_NAME = {"return", "co_return", "co_yield", "throw", "case", "else", "do", "sizeof",
              "alignof", "delete", "new", "goto", "typename", "extern", "static", "using"}

# What cl.exe must not see at all, and what it must not see without a form
# of its own beside it.
SIGHT, CODE = "sight", "code"

BRANCH = re.compile(r"^\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b")
INCLUDE = re.compile(r"^\s*#\s*(include_next|include|pragma)\b\s*(.*)")
WORD = re.compile(r"[A-Za-z_]\w*")
MARK = "quarlo_branch_"


class Token:
    __slots__ = ("kind", "text", "line")

    def __init__(self, kind, text, line):
        self.kind = kind  # "id", "punct" or "literal"
        self.text = text
        self.line = line


def logical_lines(lines):
    """(first, last, text) of each logical line: a line that ends in a
    backslash goes on in the next one."""
    first, parts = 1, []
    for number, line in enumerate(lines, 1):
        if line.endswith("\\"):
            parts.append(line[:-1])
            continue
        yield first, number, "".join(parts) + line
        first, parts = number + 1, []
    if parts:
        yield first, len(lines), "".join(parts)


@dataclasses.dataclass
class Chains:
    """The `#if` chains of a file, and what cl.exe keeps of it."""
    branch_of_line: dict = dataclasses.field(default_factory=dict)  # innermost branch, or None
    first_of: dict = dataclasses.field(default_factory=dict)  # first line of its logical line
    chain_of: list = dataclasses.field(default_factory=list)  # each branch's chain
    parent_of: list = dataclasses.field(default_factory=list)  # the branch around it, or None
    chain_line: list = dataclasses.field(default_factory=list)  # each chain's `#if` line
    visible: set = dataclasses.field(default_factory=set)  # lines cl.exe keeps
    taken: set = dataclasses.field(default_factory=set)  # branches cl.exe takes

    def chain_without_own_branch(self, line):
        """For `line`, which cl.exe does not see: the `#if` line of the chain
        that hides it (that of the outermost branch around it that cl.exe
        skips) where that chain gives cl.exe no branch of its own, else None."""
        hidden, branch = None, self.branch_of_line.get(line)
        while branch is not None:
            if branch not in self.taken:
                hidden = branch
            branch = self.parent_of[branch]
        if hidden is None:
            return None
        chain = self.chain_of[hidden]
        if any(self.chain_of[b] == chain for b in self.taken):
            return None
        return self.chain_line[chain]


def read_chains(lines):
    """The chains of `lines`, and the lines to give unifdef with the line of
    each marked: each logical line on one line (blanks after it keep the
    count), and after each directive that opens a branch a marker line named
    after that branch, so that the branches cl.exe takes can be told from
    unifdef's output, empty ones too."""
    chains, marked, origin = Chains(), [], []
    open_chains = []  # (chain, branch), the innermost last
    for first, last, text in logical_lines(lines):
        here = open_chains[-1][1] if open_chains else None
        opened = None
        if m := BRANCH.match(text):
            word = m.group(1)
            if word in ("elif", "else", "endif"):
                if not open_chains:
                    raise ValueError(f"{first}: #{word} without #if")
                chain, _ = open_chains.pop()
                here = open_chains[-1][1] if open_chains else None
            else:
                chain = len(chains.chain_line)
                chains.chain_line.append(first)
            if word != "endif":
                chains.chain_of.append(chain)
                chains.parent_of.append(here)
                opened = len(chains.chain_of) - 1
                open_chains.append((chain, opened))
        for number in range(first, last + 1):
            chains.branch_of_line[number] = here
            chains.first_of[number] = first
        marked += [text] + [""] * (last - first)
        origin += [first] + [None] * (last - first)
        if opened is not None:
            marked.append(f"{MARK}{opened}")
            origin.append(None)
    if open_chains:
        raise ValueError(f"{chains.chain_line[open_chains[-1][0]]}: #if without #endif")
    return chains, marked, origin


def cl_views(paths):
    """For each file its lines and its chains, with the lines cl.exe keeps and
    the branches it takes: one unifdef over marked copies of them all, with
    every reserved name in their conditions that cl.exe does not define
    undefined."""
    read = {}
    for path in paths:
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        try:
            read[path] = (lines, *read_chains(lines))
        except ValueError as error:
            raise ValueError(f"{os.path.relpath(path, ROOT)}:{error}") from None
    words = {w for _, _, marked, _ in read.values() for line in marked if BRANCH.match(line)
             for w in WORD.findall(line)}
    options = [f"-D{name}={value}" for name, value in CL_DEFINED.items()]
    options += [f"-U{name}" for name in sorted(words) if name not in CL_DEFINED
                and (RESERVED.match(name) or name in CL_UNDEFINED)]
    views = {}
    with tempfile.TemporaryDirectory() as scratch:
        copies = {path: os.path.join(scratch, f"{i}.h") for i, path in enumerate(paths)}
        for path, (_, _, marked, _) in read.items():
            with open(copies[path], "w", encoding="utf-8") as f:
                f.write("".join(line + "\n" for line in marked))
        done = subprocess.run(["unifdef", "-m", "-b", "-k", *options, *copies.values()],
                              capture_output=True, text=True)
        if done.returncode not in (0, 1):
            said = done.stderr.strip()
            for path, copy in copies.items():
                said = said.replace(copy, os.path.relpath(path, ROOT))
            raise ValueError(f"unifdef failed: {said}")
        for path, (lines, chains, marked, origin) in read.items():
            with open(copies[path], encoding="utf-8") as f:
                kept = f.read().split("\n")
            if len(kept) != len(marked) + 1:
                raise ValueError(f"{os.path.relpath(path, ROOT)}: unifdef gave {len(kept) - 1} "
                                 f"lines for {len(marked)}")
            seen = {origin[i] for i, line in enumerate(kept[:-1])
                    if origin[i] is not None and line.strip()}
            chains.visible = {n for n, first in chains.first_of.items() if first in seen}
            chains.taken = {int(line[len(MARK):]) for line in kept if line.startswith(MARK)}
            views[path] = (lines, chains)
    return views


# One token of the dump: its kind, its spelling (blanks and comments may span
# lines), its flags (`[StartOfLine]`, `[UnClean='...']` for a token with a
# line continuation in it) and where it starts.
TOKEN = re.compile(r"(\w+) '(.*?)'\t(?: \[[^\]]*\])*\tLoc=<(.*?):(\d+):\d+>\n", re.S)


def tokens_of(paths):
    """Each file's tokens, from clang's raw lexer (no preprocessing): comments
    and blanks dropped, each literal one token."""
    # The dump goes to the standard error.
    done = subprocess.run(["clang", "-cc1", "-std=c++20", "-x", "c++", "-dump-raw-tokens", *paths],
                          capture_output=True, text=True)
    if done.returncode != 0:
        raise ValueError(f"clang's raw lexer failed: {done.stderr[-2000:]}")
    dump = done.stderr
    by_path = {path: [] for path in paths}
    records = TOKEN.findall(dump)
    if len(records) != dump.count("\tLoc=<"):
        raise ValueError(f"read {len(records)} of the {dump.count(chr(9) + 'Loc=<')} tokens "
                         "clang's raw lexer gave")
    for kind, text, path, line in records:
        if kind == "comment" or (kind == "unknown" and not text.strip()):
            continue
        if kind == "raw_identifier":
            kind = "id"
        elif kind.endswith(("_literal", "_constant")):
            kind = "literal"
        else:
            kind = "punct"
        by_path[path].append(Token(kind, text, int(line)))
    return by_path


# --- the search ----------------------------------------------------------------

def directives(lines, tokens, report):
    """Pragmas of GCC and Clang, #include_next and POSIX headers."""
    for t in tokens:
        if t.text != "#" or not (m := INCLUDE.match(lines[t.line - 1])):
            continue
        word, rest = m.groups()
        if word == "pragma" and rest.split()[:1] in (["GCC"], ["clang"]):
            report(t.line, SIGHT, f"#pragma {rest.split()[0]}")
        elif word == "include_next":
            report(t.line, SIGHT, "#include_next")
        elif word == "include" and rest.startswith("<"):
            header = rest[1:rest.find(">")]
            if POSIX_HEADERS.search(header):
                report(t.line, SIGHT, f"<{header}>, which cl.exe does not have")


def code(tokens, report):
    for i, t in enumerate(tokens):
        prev = tokens[i - 1] if i > 0 else None
        after = tokens[i + 1] if i + 1 < len(tokens) else None
        if t.kind == "id":
            if t.text in GNU_CONDITIONS:
                report(t.line, SIGHT, f"`{t.text}`, which cl.exe's preprocessor lacks")
            if t.text in GNU_WORDS:
                report(t.line, CODE, f"`{t.text}`: {GNU_WORDS[t.text]}")
            for prefix, what in GNU_PREFIXES:
                if t.text.startswith(prefix):
                    report(t.line, CODE, f"`{t.text}`: {what}")
            if t.text in VENDOR_NAMESPACES and after is not None and after.text == "::":
                report(t.line, CODE, f"`{t.text}::` attribute")
            if t.text == "_Pragma" and i + 2 < len(tokens):
                body = tokens[i + 2].text.lstrip('uUL8R"(').lstrip()
                if body.startswith(("GCC", "clang")):
                    report(t.line, SIGHT, "_Pragma of GCC or Clang")
            if t.text == "case":
                for u in tokens[i + 1:]:
                    if u.text in (":", ";", "{"):
                        break
                    if u.text == "...":
                        report(t.line, CODE, "case range")
                        break
            if t.text == "goto" and after is not None and after.text == "*":
                report(t.line, CODE, "computed goto")
        elif t.text == "&&" and after is not None and after.kind == "id" and prev is not None \
                and prev.kind == "punct" and prev.text in ("=", "(", ",", "{", "[", "?", ":"):
            report(t.line, CODE, "address of a label")
        elif t.text == "(" and after is not None and after.text == "{":
            if braces_hold_a_statement(tokens, i + 1):
                report(t.line, CODE, "statement expression")
        elif t.text == "[" and i >= 2 and declarator(prev) and declarator(tokens[i - 2]):
            inside = [u.text for u in tokens[i + 1:i + 3]]
            if inside == ["0", "]"]:
                report(t.line, CODE, "zero-length array")
            elif inside[:1] == ["]"] and i + 2 < len(tokens) and tokens[i + 2].text == ";" \
                    and not declared_static_or_extern(tokens, i):
                report(t.line, CODE, "flexible array member")


def declarator(token):
    """Whether `token` may be the type or the name of a declaration `T x[...]`."""
    return token.kind == "id" and token.text not in NOT_A_NAME


def braces_hold_a_statement(tokens, open_index):
    """Whether the braces opening at `open_index` hold a `;` of their own."""
    depth = 0
    for u in tokens[open_index:]:
        if u.text in ("{", "(", "["):
            depth += 1
        elif u.text in ("}", ")", "]"):
            depth -= 1
            if depth == 0:
                return False
        elif u.text == ";" and depth == 1:
            return True
    return False


def declared_static_or_extern(tokens, index):
    for u in reversed(tokens[:index]):
        if u.text in (";", "{", "}"):
            return False
        if u.text in ("static", "extern"):
            return True
    return False


# --- judging what was found ------------------------------------------------------

def problems(lines, chains, tokens):
    """(line, message) for each construct cl.exe would see, or that it may
    not see without a branch of its own in the same chain."""
    found = []

    def report(line, kind, message):
        if line in chains.visible:
            found.append((line, f"{message}, in cl.exe's sight"))
        elif kind == CODE and (chain := chains.chain_without_own_branch(line)) is not None:
            found.append((line, f"{message}, hidden from cl.exe by the #if of line {chain}, "
                                "whose chain has no branch for cl.exe"))

    directives(lines, tokens, report)
    code(tokens, report)
    return sorted(set(found))


def scan(paths):
    # clang writes its dump a token at a time: a few files to each of several
    # lexers is several times faster than one lexer for them all.
    chunks = [paths[i:i + 8] for i in range(0, len(paths), 8)]
    with concurrent.futures.ThreadPoolExecutor() as pool:
        tokens = {}
        for part in pool.map(tokens_of, chunks):
            tokens.update(part)
        views = cl_views(paths)
        return {path: problems(*views[path], tokens[path]) for path in paths}


def core_files():
    """The core's sources in the work tree: those git tracks, and new ones it
    does not ignore."""
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "--cached", "--others",
                             "--exclude-standard", "--", "host", "syntax", "src"],
                            capture_output=True, text=True, check=True).stdout.split()
    paths = {os.path.join(ROOT, p) for p in listed if p.endswith((".cpp", ".h", ".def"))}
    return sorted(p for p in paths if os.path.exists(p))


def self_test():
    """Every line of the cases marked `// GNU-ONLY` is found, and no other."""
    cases = os.path.join(ROOT, "tests", "gnu-only")
    paths = [os.path.join(cases, name) for name in sorted(os.listdir(cases))]
    failures = 0
    for path, found in scan(paths).items():
        name = os.path.relpath(path, ROOT)
        with open(path, encoding="utf-8") as f:
            expected = {n for n, line in enumerate(f, 1) if "// GNU-ONLY" in line}
        for line in sorted(expected - {line for line, _ in found}):
            print(f"{name}:{line}: not found")
            failures += 1
        for line, message in found:
            if line not in expected:
                print(f"{name}:{line}: found, but allowed: {message}")
                failures += 1
    print(f"check-gnu-only self-test: {len(paths)} case files, {failures} failures")
    return failures == 0


def main(args):
    if args == ["--self-test"]:
        return 0 if self_test() else 1
    paths = [os.path.abspath(a) for a in args] or core_files()
    count = 0
    for path, found in scan(paths).items():
        for line, message in found:
            print(f"{os.path.relpath(path, ROOT)}:{line}: {message}")
            count += 1
    if count:
        print(f"check-gnu-only: {count} constructs cl.exe would not accept (above)")
        return 1
    print(f"check-gnu-only: {len(paths)} files, nothing cl.exe would not accept")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv[1:]))
    except ValueError as error:
        sys.exit(f"check-gnu-only: {error}")
