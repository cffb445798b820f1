// Non-ASCII option names and values, and values that are literals but not
// strings: one error per call, the name lower-cased and the value quoted as
// written, whatever characters they hold.
#![allow(dead_code, mixed_script_confusables)]

#[quarlo::main(flavör = "local")]
async fn accented_name() {}

#[quarlo::main(ФЛАВОР = "local")]
async fn cyrillic_capitals() {}

#[quarlo::main(flavor = "cürrent_thread")]
async fn accented_flavor() {}

#[quarlo::main(flavor = "say \"hi\" \\ 🦀")]
async fn quotes_backslash_and_crab() {}

#[quarlo::test(unhandled_panic = "ignöre")]
async fn accented_behavior() {}

#[quarlo::main(crate = "a b ü")]
async fn not_a_path() {}

#[quarlo::main(flavor = b"current_thread")]
async fn byte_string() {}

#[quarlo::main(flavor = c"current_thread")]
async fn c_string() {}

#[quarlo::main(flavor = 'c')]
async fn character() {}

#[quarlo::main(flavor = br"current_thread")]
async fn raw_byte_string() {}

fn main() {}
