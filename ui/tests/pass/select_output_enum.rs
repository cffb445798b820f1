// `select_priv_declare_output_enum!` declares `Out` and `Mask` for the module
// around it: one type parameter and one variant per token of its group, then
// `Disabled`, and the narrowest unsigned mask with a bit per branch.
#![deny(warnings)]

// Each module is named after the count of tokens its group holds.
#[allow(dead_code)]
mod two {
    quarlo_macros::select_priv_declare_output_enum!((_ _));
}
#[allow(dead_code)]
mod zero {
    quarlo_macros::select_priv_declare_output_enum!(());
}
#[allow(dead_code)]
mod eight {
    quarlo_macros::select_priv_declare_output_enum!((_ _ _ _ _ _ _ _));
}
#[allow(dead_code)]
mod nine {
    quarlo_macros::select_priv_declare_output_enum!((_ _ _ _ _ _ _ _ _));
}
#[allow(dead_code)]
mod sixteen {
    quarlo_macros::select_priv_declare_output_enum!((_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _));
}
#[allow(dead_code)]
mod seventeen {
    quarlo_macros::select_priv_declare_output_enum!((_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _));
}
#[allow(dead_code)]
mod thirty_two {
    quarlo_macros::select_priv_declare_output_enum!((
        _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    ));
}
#[allow(dead_code)]
mod thirty_three {
    quarlo_macros::select_priv_declare_output_enum!((
        _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    ));
}
#[allow(dead_code)]
mod sixty_four {
    quarlo_macros::select_priv_declare_output_enum!((
        _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
        _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    ));
}

// The group may have any delimiter, a none-delimited one included (an
// `$e:expr` fragment arrives as one); tokens after the group are ignored.
// Every token tree counts one: `a , ( x y ) : :` is five.
#[allow(dead_code)]
mod brackets {
    quarlo_macros::select_priv_declare_output_enum!([_ _ _] ignored (_ _ _ _));
}
#[allow(dead_code)]
mod braces {
    quarlo_macros::select_priv_declare_output_enum!({ a , ( x y ) :: } 1 2 3);
}
macro_rules! declare_from_expr {
    ($e:expr) => {
        ::quarlo_macros::select_priv_declare_output_enum!($e);
    };
}
#[allow(dead_code)]
mod none_group {
    // `1 + 2 * 3` is five token trees.
    declare_from_expr!(1 + 2 * 3);
}

// A mask type is checked by returning it as the expected integer type.
fn mask_u8(a: zero::Mask, b: two::Mask, c: eight::Mask) -> [u8; 3] {
    [a, b, c]
}
fn mask_u16(a: nine::Mask, b: sixteen::Mask) -> [u16; 2] {
    [a, b]
}
fn mask_u32(a: seventeen::Mask, b: thirty_two::Mask) -> [u32; 2] {
    [a, b]
}
fn mask_u64(a: thirty_three::Mask, b: sixty_four::Mask) -> [u64; 2] {
    [a, b]
}

// Matches without a wildcard arm: they compile only if these are all the
// variants there are.
fn describe(out: two::Out<u8, &str>) -> String {
    match out {
        two::Out::_0(n) => format!("first {n}"),
        two::Out::_1(s) => format!("second {s}"),
        two::Out::Disabled => String::from("disabled"),
    }
}
fn only_disabled(out: zero::Out) -> bool {
    match out {
        zero::Out::Disabled => true,
    }
}

// The generic parameter lists have exactly the lengths written here.
type Five = (u8, u16, u32, u64, u128);
fn last_of_five(
    a: brackets::Out<(), (), ()>,
    b: braces::Out<u8, u16, u32, u64, u128>,
    c: none_group::Out<u8, u16, u32, u64, u128>,
) -> Five {
    let mut got = (0, 0, 0, 0, 0);
    if let brackets::Out::_2(()) = a {
        got.0 = 1;
    }
    if let braces::Out::_4(v) = b {
        got.4 = v;
    }
    if let none_group::Out::_3(v) = c {
        got.3 = v;
    }
    got
}

fn main() {
    assert_eq!(describe(two::Out::_0(1u8)), "first 1");
    assert_eq!(describe(two::Out::<u8, &str>::_1("x")), "second x");
    assert_eq!(describe(two::Out::Disabled), "disabled");
    assert!(only_disabled(zero::Out::Disabled));

    // A mask holds one bit per branch: the last branch's bit fits.
    let bits: sixty_four::Mask = 1 << 63;
    assert_eq!(mask_u64(1 << 32, bits), [1 << 32, 1 << 63]);
    assert_eq!(mask_u32(1 << 16, 1 << 31), [1 << 16, 1 << 31]);
    assert_eq!(mask_u16(1 << 8, 1 << 15), [1 << 8, 1 << 15]);
    assert_eq!(mask_u8(0, 1 << 1, 1 << 7), [0, 2, 128]);
    assert_eq!(core::mem::size_of::<nine::Mask>(), 2);

    // `_63` is the last of sixty-four variants.
    type U = ();
    #[rustfmt::skip]
    let last: sixty_four::Out<
        U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U,
        U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U, U,
        U, U, U, &str,
    > = sixty_four::Out::_63("last");
    assert!(matches!(last, sixty_four::Out::_63("last")));

    let got = last_of_five(
        brackets::Out::_2(()),
        braces::Out::_4(5),
        none_group::Out::_3(4),
    );
    assert_eq!(got, (1, 0, 0, 4, 5));
}
