// The guard that refuses the `local` flavor without `--cfg quarlo_unstable`
// fires whatever the user declares around it: under macros named
// `compile_error!` and `panic!` that would swallow it, and in a
// `#![no_implicit_prelude]` module. One error per call.
#![allow(unexpected_cfgs, unused_macros)]

macro_rules! compile_error {
    ($($t:tt)*) => {};
}
macro_rules! panic {
    ($($t:tt)*) => {};
}

#[quarlo::main(flavor = "local")]
async fn main() {}

#[no_implicit_prelude]
mod bare {
    #[::quarlo::main(flavor = "local", crate = "::quarlo")]
    pub async fn run() {}
}
