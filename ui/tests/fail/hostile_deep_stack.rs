// An option value nested 1,020 deep, well inside the nesting limit, read
// while the compiler is 680 eager `concat!` expansions deep: the compiler's
// stack is mostly used up when the macro runs, and the macro stops with its
// nesting error while enough of it is left, instead of overflowing it. (The
// compiler then refuses the block, which is no literal, as `concat!` does.)
#![recursion_limit = "4096"]

// `$cb!` on `[$n]` with the `_`s of `$n` doubled once per `x`, then `$rest`.
macro_rules! doubled {
    ($cb:ident [] [$($n:tt)*] $($rest:tt)*) => { $cb!([$($n)*] $($rest)*) };
    ($cb:ident [x $($k:tt)*] [$($n:tt)*] $($rest:tt)*) => {
        doubled!($cb [$($k)*] [$($n)* $($n)*] $($rest)*)
    };
}

// `$cb!` on `$acc` wrapped in one more pair of parentheses per `_`; every
// pair has the same span, so the error's place does not depend on how deep
// the stack lets the parse go.
macro_rules! parens {
    ([] $cb:ident $($acc:tt)*) => { $cb!($($acc)*) };
    ([_ $($n:tt)*] $cb:ident $($acc:tt)*) => { parens!([$($n)*] $cb ($($acc)*)) };
}

// `$e` inside one more `concat!` per `_`, each expanding its argument eagerly.
macro_rules! eager {
    ([] $($e:tt)*) => { $($e)* };
    ([_ $($n:tt)*] $($e:tt)*) => { eager!([$($n)*] concat!($($e)*)) };
}

macro_rules! deep_in_concat {
    ($($value:tt)*) => {
        // 85 times 8.
        doubled!(eager [x x x] [
            _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
            _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
        ] {
            #[quarlo::main(worker_threads = $($value)*)]
            async fn deep() {}
            ""
        })
    };
}

// 255 times 4.
const TEXT: &str = doubled!(parens [x x] [
    _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
] deep_in_concat 2);

fn main() {
    let _ = TEXT;
}
