// The `local` flavor needs `--cfg quarlo_unstable`; without it the guard the
// macro emits reports so at the call site, and nothing else fails. (A crate
// that uses the flavor declares the flag for the `unexpected_cfgs` lint in
// its Cargo.toml; this one allows the lint to keep the output to the guard.)
#![allow(unexpected_cfgs)]

#[quarlo::main(flavor = "local")]
async fn main() {}
