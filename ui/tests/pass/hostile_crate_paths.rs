// Paths in `crate = "…"` with identifiers of any script reach the runtime:
// letters beyond ASCII, combining marks, Unicode's newest letters, any
// whitespace of the language, and a name the compiler normalises (NFC) to the
// one declared.
#![allow(uncommon_codepoints, non_snake_case)]

mod été {
    pub use quarlo::*;
}

mod ꟍ {
    pub use quarlo::*;
}

#[quarlo::main(flavor = "current_thread", crate = "été")]
async fn composed() {}

// `e` followed by U+0301 COMBINING ACUTE ACCENT, twice: `été` once normalised.
#[quarlo::main(flavor = "current_thread", crate = "e\u{301}te\u{301}")]
async fn decomposed() {}

#[quarlo::main(
    flavor = "current_thread",
    crate = "\u{2028}self\u{85}::\u{200e}été\u{2029}"
)]
async fn unicode_whitespace() {}

// U+A7CD, a letter added in Unicode 16.
#[quarlo::main(flavor = "current_thread", crate = "crate::ꟍ")]
async fn newer_letter() {}

fn calls(run: impl FnOnce()) -> Vec<String> {
    quarlo::runtime::take_recorded();
    run();
    quarlo::runtime::take_recorded()
}

fn main() {
    assert_eq!(calls(composed)[0], "new_current_thread");
    assert_eq!(calls(decomposed)[0], "new_current_thread");
    assert_eq!(calls(unicode_whitespace)[0], "new_current_thread");
    assert_eq!(calls(newer_letter)[0], "new_current_thread");
}
