// `quarlo::select!` inside a user's `macro_rules!`: the branch pattern is a
// `$p:pat` fragment twice over (the user's, then the select's own), and its
// `ref` and `mut` must still be cleaned for the match test, or the select
// would move out of, or borrow mutably, the output it only looks at. The
// handlers are `$h:block` fragments, which the select takes as blocks.
#![deny(warnings)]

macro_rules! first_of {
    ($p:pat = $f:expr => $h:block ; $q:pat = $g:expr => $i:block) => {
        quarlo::select! {
            $p = $f => $h
            $q = $g => $i
            else => String::from("else"),
        }
    };
}

fn run<F: std::future::Future>(future: F) -> F::Output {
    quarlo::runtime::Builder::new_current_thread()
        .build()
        .unwrap()
        .block_on(future)
}

fn main() {
    let got = run(async {
        first_of!(
            Some(mut s) = async { Some(String::from("a")) } => { s.push('!'); s };
            _ = std::future::pending::<()>() => { unreachable!() }
        )
    });
    assert_eq!(got, "a!");

    // The first branch completes without a match and is disabled; the
    // second one, with alternatives, then wins.
    let got = run(async {
        first_of!(
            Ok(ref mut s) = async { Err::<String, ()>(()) } => { s.push('?'); s.clone() };
            (Ok(mut s) | Err(mut s), ref n) = async { (Err::<String, String>(String::from("b")), 2) } => {
                s.push_str(&n.to_string());
                s
            }
        )
    });
    assert_eq!(got, "b2");

    let got = run(async {
        first_of!(
            Some(mut s) = async { None::<String> } => { s.push('?'); s };
            [mut first, ..] = async { [String::from("c"), String::new()] } => { first.push('c'); first }
        )
    });
    assert_eq!(got, "cc");

    let got = run(async {
        first_of!(
            Some(ref mut s) = async { None::<String> } => { s.clone() };
            Ok(mut s) = async { Err::<String, ()>(()) } => { s.clear(); s }
        )
    });
    assert_eq!(got, "else");
}
