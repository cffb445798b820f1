#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into fuzz/corpus/<target>/.

The dispatch target reads a row byte, then the argument stream and the item
stream in its opcode form (fuzz/input.cpp); these seeds are Rust text in
opcode 5 ("lex this text") pieces, so that the fuzzer starts from real
functions, arguments and patterns. Run it again after changing a seed.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(HERE), "scripts"))
import macro_table  # noqa: E402

ROW = {row.name: row.number for row in macro_table.rows()}

TEXT, OPEN, CLOSE, SEPARATOR = 5, 3, 4, 8
NONE_GROUP = 3


def text(source):
    """One piece of text: its length in one byte, or 255 and a byte k for
    255 + 4k bytes (padded with blanks)."""
    data = source.encode()
    if len(data) < 255:
        return bytes([TEXT, len(data)]) + data
    k = (len(data) - 255 + 3) // 4
    assert k < 256, "seed text too long"
    return bytes([TEXT, 255, k]) + data.ljust(255 + 4 * k)


def none_group(source):
    return bytes([OPEN, NONE_GROUP]) + text(source) + bytes([CLOSE])


def dispatch(row, args, item=b""):
    return bytes([row]) + args + bytes([SEPARATOR]) + item


ITEMS = [
    "async fn main() {}",
    "async fn main() { serve().await; }",
    "pub(crate) async fn f<'a, T: Clone + 'a>(x: &'a T) -> Result<(), String> "
    "where T: Send { let y = x.clone(); Ok(()) }",
    "#[test] async fn t() {}",
    "#[core::prelude::v1::test] async fn t() -> () { #![allow(unused)] }",
    "fn main() {}",
    "async fn main(x: i32) {}",
    "struct S;",
    "/// docs\n#[inline] async unsafe extern \"C\" fn g(mut a: u8, (b, c): (u8, u8), "
    "Point { x, .. }: Point) -> impl Future<Output = ()> { loop { break; } ; ; 42 }",
    "async fn r#type() -> Vec<Vec<Option<u8>>> { vec![] }",
]

ARGS = [
    "",
    'flavor = "current_thread"',
    'flavor = "multi_thread", worker_threads = 2',
    'flavor = "local", start_paused = true, unhandled_panic = "shutdown_runtime"',
    'crate = "::my_rt::inner", Flavor = "current_thread",',
    "worker_threads = 0",
    "worker_threads = -1",
    "worker_threads = 18446744073709551616",
    "core_threads = 2",
    "flavor",
    'flavor("local")',
    "a::b = 1",
    "start_paused = !true",
    'r#crate = "quarlo", unhandled_panic = "Ignore"',
    'flavor = "single_thread"',
]

PATTERNS = [
    "mut x",
    "ref mut x @ Some(ref y)",
    "&mut Some((ref a, mut b))",
    "S { ref a, b: mut c, .. }",
    "[first, ref mut second, ..]",
    "(Ok(ref v) | Err(ref v),)",
    "(mut x)",
    "Ok(ref v) | Err(ref v)",
    "box ref x",
    "E::V { 0: ref a, r#mut: b }",
    "1..=5",
    "-1 ..",
    "&&mut x",
    'b"x" | "text" | \'c\'',
    "<T as Trait>::C",
    "m!(ref x)",
    "const { 1 } | _",
    "1 +",
]

LEXER = [
    "fn main() { let s = r#\"raw \" string\"#; 'a: loop { break 'a; } }",
    "/// outer doc\n//! inner doc\n/** block */ /*! inner block */ /* /* nested */ */ x",
    "b'\\x7f' b\"\\n\" c\"c\\u{41}\" br##\"x\"## cr\"y\" '\\u{10FFFF}' \"\\\n  continued\"",
    "0x1F_u8 0o17 0b1010 1_000i64 1.5e-3f32 2. 1e10 'static r#type r#async ::a::<B>",
    "a += b >>= c && d || !e; x..=y; &&&x; #![attr] $crate @ ~ ? ^ %",
    "(\u00e9t\u00e9 \u5909\u6570 \u0130) [ ] { } \"\u20ac\"",
    "'ab' 1x \"unterminated",
]


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    for i, args in enumerate(ARGS):
        for row in (ROW["MAIN"], ROW["TEST"]) if i % 2 == 0 else (ROW["MAIN_RT"], ROW["TEST_RT"]):
            item = ITEMS[i % len(ITEMS)]
            write("dispatch", f"entry-{i:02}-row{row}", dispatch(row, text(args), text(item)))
    for i, item in enumerate(ITEMS):
        entries = [ROW["MAIN"], ROW["MAIN_RT"], ROW["TEST"], ROW["TEST_RT"]]
        write("dispatch", f"item-{i:02}", dispatch(entries[i % 4], b"", text(item)))
    write("dispatch", "none-group-value",
          dispatch(ROW["MAIN"], text("worker_threads = ") + none_group("2"), text(ITEMS[0])))
    write("dispatch", "none-group-item", dispatch(ROW["TEST"], b"", none_group(ITEMS[3])))
    write("dispatch", "main-fail", dispatch(ROW["MAIN_FAIL"], text("flavor = 1"), text("struct S;")))
    write("dispatch", "test-fail", dispatch(ROW["TEST_FAIL"], b"", text(ITEMS[0])))
    for i, group in enumerate(["(a b c)", "()", "{a, b}", "x (a)", "(" + "_ " * 64 + ")",
                               "(" + "_ " * 65 + ")", "[(x y) z ::]"]):
        write("dispatch", f"output-enum-{i}", dispatch(ROW["DECLARE_OUTPUT_ENUM"], text(group)))
    write("dispatch", "output-enum-none", dispatch(ROW["DECLARE_OUTPUT_ENUM"], none_group("a b")))
    for i, pattern in enumerate(PATTERNS):
        write("dispatch", f"pattern-{i:02}", dispatch(ROW["CLEAN_PATTERN"], text(pattern)))
        write("clean_pattern", f"pattern-{i:02}", b"\0" + pattern.encode())
    write("clean_pattern", "none-group", b"\1" + bytes([OPEN, NONE_GROUP]) + text("ref x")
          + bytes([CLOSE]))
    write("clean_pattern", "none-inside",
          b"\1" + text("Some") + bytes([OPEN, 0]) + none_group("mut y") + bytes([CLOSE]))
    for i, source in enumerate(LEXER):
        write("lexer", f"text-{i}", source.encode())


if __name__ == "__main__":
    main()
