//! The Rust files written from the C++ core's tables are checked in, so that
//! no user's build runs a generator: each must be what its generator writes
//! from the table now. `QUARLO_REGENERATE=1` writes them again instead of
//! failing. The crate root's entry functions are checked against the macro
//! table here too.

use quarlo_generate::{abi, macro_rows, punct_chars};
use std::path::PathBuf;

const REGENERATE: &str = "QUARLO_REGENERATE=1 cargo test -p quarlo-generate";

/// The repository, two folders up.
fn root() -> PathBuf {
    PathBuf::from(env!("CARGO_MANIFEST_DIR")).join("../..")
}

fn read(name: &str) -> String {
    let path = root().join(name);
    match std::fs::read_to_string(&path) {
        Ok(text) => text,
        Err(e) => panic!("reading {}: {e}", path.display()),
    }
}

/// Fails unless the checked-in `name` is `written`; rewrites it when asked to.
fn compare(name: &str, written: &str) {
    if std::env::var_os("QUARLO_REGENERATE").is_some() {
        let path = root().join(name);
        if let Err(e) = std::fs::write(&path, written) {
            panic!("writing {}: {e}", path.display());
        }
        return;
    }
    let checked_in = std::fs::read_to_string(root().join(name)).unwrap_or_default();
    if checked_in != written {
        let line = checked_in
            .lines()
            .zip(written.lines())
            .position(|(a, b)| a != b)
            .unwrap_or_else(|| checked_in.lines().count().min(written.lines().count()));
        panic!(
            "{name} is not what its table gives now (first difference at line {}); \
             run `{REGENERATE}` and commit the result",
            line + 1
        );
    }
}

#[test]
fn abi_matches_its_table() {
    compare("host/bridge/abi.rs", &abi::abi_rust(&read("host/abi.def")));
}

#[test]
fn punct_chars_match_their_table() {
    let chars = punct_chars::chars(&read("host/punct_chars.def"));
    compare(
        "host/bridge/punct_chars.rs",
        &punct_chars::punct_chars_rust(&chars),
    );
}

#[test]
fn punct_chars_reads_its_entries_and_refuses_other_lines() {
    let table = "// a comment\n\nQUARLO_PUNCT_CHAR('=')\nQUARLO_PUNCT_CHAR('\\'')\n";
    assert_eq!(punct_chars::chars(table), b"='");
    assert!(punct_chars::punct_chars_rust(b"='\\\"").contains(r#"b"=\'\\\"";"#));
    for line in [
        "QUARLO_PUNCT_CHAR(=)",
        "QUARLO_PUNCT_CHAR('==')",
        "QUARLO_PUNCT_CHAR('=')  // trailing",
        "QUARLO_PUNCT_CHAR('\u{e9}')",
        "# QUARLO_PUNCT_CHAR('=')",
    ] {
        let table = format!("QUARLO_PUNCT_CHAR('+')\n{line}\n");
        let refused = std::panic::catch_unwind(|| punct_chars::chars(&table)).is_err();
        assert!(refused, "{line}");
    }
}

#[test]
fn macro_rows_match_their_table() {
    let table = read("src/macros.def");
    compare(
        "src/macro_rows.rs",
        &macro_rows::rows_rust(&macro_rows::rows(&table)),
    );
}

#[test]
fn crate_root_has_an_entry_function_for_every_row() {
    let table = read("src/macros.def");
    let rows = macro_rows::rows(&table);
    if let Err(message) = macro_rows::check_entries(&rows, &read("src/lib.rs")) {
        panic!("src/lib.rs does not match the macro table (src/macros.def): {message}");
    }
}

#[test]
fn entry_check_finds_each_kind_of_mismatch() {
    let table = "QUARLO_MACRO(main, main, ATTRIBUTE, entry_main)\n\
                 QUARLO_MACRO(clean, clean, FUNCTION, clean_pattern)\n";
    let rows = macro_rows::rows(table);
    let good = "#[proc_macro_attribute]\n\
                /// Docs.\n\
                #[doc(hidden)]\n\
                pub fn main(args: TokenStream, item: TokenStream) -> TokenStream {\n    \
                    bridge::expand(MAIN, args, item)\n\
                }\n\
                #[proc_macro]\n\
                pub fn clean(input: TokenStream) -> TokenStream {\n    \
                    bridge::expand(CLEAN, input, TokenStream::new())\n\
                }\n";
    assert_eq!(macro_rows::check_entries(&rows, good), Ok(()));
    // (edit of the good crate root, the message it must give)
    let cases: [(&str, &str, &str); 5] = [
        (
            "pub fn clean(",
            "pub fn tidy(",
            "no line `pub fn clean(input",
        ),
        (
            "#[proc_macro]\n",
            "#[proc_macro_attribute]\n",
            "`clean` needs `#[proc_macro]` alone",
        ),
        (
            "#[doc(hidden)]",
            "#[proc_macro]",
            "`main` needs `#[proc_macro_attribute]` alone",
        ),
        (
            "expand(MAIN,",
            "expand(CLEAN,",
            "the body of `main` must be",
        ),
        (
            "TokenStream::new())\n}",
            "TokenStream::new());\n}",
            "the body of `clean` must be",
        ),
    ];
    for (from, to, message) in cases {
        let lib = good.replacen(from, to, 1);
        assert_ne!(lib, good, "the case {from:?} edits nothing");
        match macro_rows::check_entries(&rows, &lib) {
            Ok(()) => panic!("{from:?} -> {to:?} passed the check"),
            Err(e) => assert!(e.contains(message), "{from:?} -> {to:?}: {e}"),
        }
    }
}

#[test]
fn record_layouts_follow_each_pointer_width() {
    let table = "QUARLO_ABI_SCALAR(uint8_t, u8, 1)\n\
                 QUARLO_ABI_SCALAR(uint32_t, u32, 4)\n\
                 QUARLO_ABI_SCALAR(size_t, usize, 0)\n\
                 QUARLO_ABI_RECORD(Small, Small)\n\
                 QUARLO_ABI_FIELD(Small, uint8_t, a)\n\
                 QUARLO_ABI_FIELD(Small, uint32_t, b)\n\
                 QUARLO_ABI_FIELD(Small, uint8_t, c)\n\
                 QUARLO_ABI_END(Small)\n\
                 QUARLO_ABI_RECORD(Wide, Wide)\n\
                 QUARLO_ABI_FIELD(Wide, uint8_t, a)\n\
                 QUARLO_ABI_FIELD(Wide, size_t, b)\n\
                 QUARLO_ABI_FIELD(Wide, Small, c)\n\
                 QUARLO_ABI_END(Wide)\n";
    let rs = abi::abi_rust(table);
    let expected = [
        // The same on every host: one check of each.
        "const _: () = assert!(std::mem::size_of::<Small>() == 12);\n\
         const _: () = assert!(std::mem::align_of::<Small>() == 4);\n",
        // Padding after `a` and the size follow the pointer width.
        "#[cfg(target_pointer_width = \"64\")]\n\
         const _: () = assert!(std::mem::size_of::<Wide>() == 32);\n\
         #[cfg(target_pointer_width = \"64\")]\n\
         const _: () = assert!(std::mem::align_of::<Wide>() == 8);\n\
         #[cfg(target_pointer_width = \"32\")]\n\
         const _: () = assert!(std::mem::size_of::<Wide>() == 20);\n\
         #[cfg(target_pointer_width = \"32\")]\n\
         const _: () = assert!(std::mem::align_of::<Wide>() == 4);\n",
    ];
    for text in expected {
        assert!(rs.contains(text), "missing:\n{text}\nin:\n{rs}");
    }
}
