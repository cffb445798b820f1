// Raw identifiers everywhere they are allowed: as option names, as the runtime
// crate's name in `crate = "…"` (a keyword made into a name), as the
// function's name, parameters and generics.

extern crate quarlo as r#type;

#[quarlo::main(r#flavor = "current_thread", r#start_paused = true, crate = "r#type")]
async fn raw_options() {}

#[quarlo::main(crate = "::r#type", flavor = "current_thread")]
async fn raw_absolute_crate() {}

#[quarlo::main(flavor = "current_thread")]
async fn r#match<r#T: Into<u8>>(r#type: r#T, r#fn: u8) -> u8 {
    r#type.into() + r#fn
}

#[quarlo::test(r#flavor = "current_thread")]
async fn r#loop() {}

fn main() {
    quarlo::runtime::take_recorded();
    raw_options();
    assert_eq!(
        quarlo::runtime::take_recorded()[..2],
        ["new_current_thread", "start_paused(true)"]
    );
    raw_absolute_crate();
    assert_eq!(r#match(1u8, 2), 3);
}
