// A return type in two thousand parentheses: rustc reads it, the macro's
// parser stops at its nesting limit. The function then comes back as it was
// written, followed by one error, and nothing else goes wrong.
#![recursion_limit = "256"]
#![allow(dead_code, unused_parens)]

// `$cb!` on `$acc` wrapped in a hundred more parentheses per `_`.
macro_rules! parens {
    ($cb:ident [] $($acc:tt)*) => { $cb!($($acc)*); };
    ($cb:ident [_ $($n:tt)*] $($acc:tt)*) => {
        parens!($cb [$($n)*]
            ((((((((((((((((((((((((((((((((((((((((((((((((((
            ((((((((((((((((((((((((((((((((((((((((((((((((((
            $($acc)*
            ))))))))))))))))))))))))))))))))))))))))))))))))))
            ))))))))))))))))))))))))))))))))))))))))))))))))))
        );
    };
}

macro_rules! too_deep_return {
    ($($ty:tt)*) => {
        #[quarlo::main]
        async fn too_deep_return() -> $($ty)* {
            7
        }
    };
}
parens!(too_deep_return [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] u8);

fn main() {
    // Still the `async fn` as written: calling it gives a future.
    let _future = too_deep_return();
}
