// `select_priv_clean_pattern!` drops `ref`, `mut` and the `mut` of `&mut`, so
// the bindings of the cleaned pattern move their values; each `let _: T`
// below compiles only with the binding mode the cleaning leaves.
#![deny(warnings)]

use quarlo_macros::select_priv_clean_pattern as clean;

struct Pair(String, u8);

struct Person {
    name: String,
    age: u32,
}

// A pattern handed on as a `$p:pat` fragment arrives in a none-delimited
// group and is cleaned all the same.
macro_rules! clean_fragment {
    ($p:pat) => {
        clean!($p)
    };
}

fn modifiers_are_removed() {
    // `ref x` binds by value: the `String` moves into `x`.
    let s = String::from("moved");
    let clean!(ref x) = s;
    let _: String = x;

    let clean!(ref mut y) = String::from("y");
    let _: String = y;

    // `&mut p` becomes `&p`, which matches a shared reference.
    let clean!(&mut n) = &5u8;
    let _: u8 = n;

    // Nested tuples, tuple structs, bindings with subpatterns and slices.
    let clean!((ref a, Pair(ref mut b, _))) = (String::from("a"), Pair(String::from("b"), 0));
    let _: (String, String) = (a, b);

    let clean!(whole @ Some(ref inner)) = Some(7i32) else {
        unreachable!()
    };
    let _: (Option<i32>, i32) = (whole, inner);

    let clean!([first, ref rest @ ..]) = [1u16, 2, 3];
    let _: (u16, [u16; 2]) = (first, rest);

    // Shorthand struct fields print as the bare name.
    let person = Person {
        name: String::from("Ada"),
        age: 36,
    };
    let clean!(Person { ref name, age: ref mut years }) = person;
    let _: (String, u32) = (name, years);

    // Alternatives inside a tuple are part of one pattern.
    let clean!((Ok(ref v) | Err(ref v),)) = (Ok::<String, String>(String::from("ok")),);
    let _: String = v;

    // Parentheses change nothing in what a pattern means: they are cleaned
    // inside too, so the alternatives below agree on the binding mode.
    #[allow(unused_parens)]
    let clean!((mut x)) = String::from("paren");
    let _: String = x;
    #[allow(unused_parens)]
    let clean!((Ok(ref v) | (Err(ref v)),)) = (Err::<String, String>(String::from("or")),);
    let _: String = v;

    let clean_fragment!(ref f) = String::from("fragment");
    let _: String = f;
    let clean_fragment!((ref g, &mut h)) = (String::from("g"), &1u8);
    let _: (String, u8) = (g, h);
    // A fragment is one pattern even with alternatives: they are cleaned
    // inside the fragment's group.
    let r = Ok::<String, String>(String::from("alternatives"));
    match r {
        clean_fragment!(Ok(ref v) | Err(ref v)) => {
            let _: String = v;
        }
    }
}

fn what_is_left_alone() {
    // Top-level alternatives are not one pattern: the input comes back
    // unchanged, `ref` included.
    let r = Err::<String, String>(String::from("kept"));
    match r {
        clean!(Ok(ref v) | Err(ref v)) => {
            let _: &String = v;
            assert_eq!(v, "kept");
        }
    }

    // Patterns without modifiers are unchanged.
    match Some(3) {
        clean!(None) => unreachable!(),
        clean!(Some(1..=5)) => {}
        clean!(Some(_)) => unreachable!(),
    }
}

fn main() {
    modifiers_are_removed();
    what_is_left_alone();
}
