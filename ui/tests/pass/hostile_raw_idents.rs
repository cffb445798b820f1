// Raw identifiers everywhere they are allowed: as option names, as the runtime
// crate's name in `crate = "…"` (a keyword made into a name), as the
// function's name, parameters and generics. A `crate = "…"` segment that some
// edition reserves reaches the runtime in every edition (ui/editions).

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

quarlo_ui_edition2018::reserved_segments!(edition_2018);
quarlo_ui_edition2021::reserved_segments!(edition_2021);
quarlo_ui_edition2024::reserved_segments!(edition_2024);

fn main() {
    for entry_point in edition_2018::ENTRY_POINTS
        .into_iter()
        .chain(edition_2021::ENTRY_POINTS)
        .chain(edition_2024::ENTRY_POINTS)
    {
        quarlo::runtime::take_recorded();
        entry_point();
        assert_eq!(quarlo::runtime::take_recorded()[0], "new_current_thread");
    }
    quarlo::runtime::take_recorded();
    raw_options();
    assert_eq!(
        quarlo::runtime::take_recorded()[..2],
        ["new_current_thread", "start_paused(true)"]
    );
    raw_absolute_crate();
    assert_eq!(r#match(1u8, 2), 3);
}
