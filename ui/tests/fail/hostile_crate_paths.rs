// Paths in `crate = "…"` that hold characters the compiler would not take in
// an identifier: one error each, on the string, and the function still
// emitted (its call below compiles).
#![allow(dead_code)]

#[quarlo::main(crate = "€")]
async fn euro_sign() {}

#[quarlo::test(crate = "quarlo::été☃")]
async fn snowman_after_letters() {}

#[quarlo::main(crate = "\u{feff}")]
async fn byte_order_mark() {}

#[quarlo::main(crate = "quarlo🦀")]
async fn crab() {}

#[quarlo::main(crate = "a\u{a0}b")]
async fn no_break_space() {}

#[quarlo::main(crate = "\u{301}quarlo")]
async fn combining_mark_first() {}

#[quarlo::main(crate = "quarlo /* the runtime */")]
async fn comment() {}

#[quarlo::main(crate = "\u{3347a}")]
async fn unassigned() {}

fn main() {
    euro_sign();
    byte_order_mark();
    crab();
    no_break_space();
    combining_mark_first();
    comment();
    unassigned();
}
