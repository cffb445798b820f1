// Macro arguments nested ten thousand deep, and a run of more than a hundred
// thousand unary minus signs: only the macro reads these tokens, and each
// call ends in one error (the function is still generated, or for
// #[quarlo::main_fail] the fixed error alone), never in a crashed compiler.
#![recursion_limit = "256"]
#![allow(dead_code)]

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

// The same with brackets.
macro_rules! brackets {
    ($cb:ident [] $($acc:tt)*) => { $cb!($($acc)*); };
    ($cb:ident [_ $($n:tt)*] $($acc:tt)*) => {
        brackets!($cb [$($n)*]
            [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[
            [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[
            $($acc)*
            ]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]
            ]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]
        );
    };
}

// A hundred more levels of turbofish generics per `_`: `a::<a::<…>>`.
macro_rules! turbofish {
    ($cb:ident [] $($acc:tt)*) => { $cb!($($acc)*); };
    ($cb:ident [_ $($n:tt)*] $($acc:tt)*) => {
        turbofish!($cb [$($n)*]
            a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<
            a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<
            a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<
            a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<a::<
            $($acc)*
            > > > > > > > > > > > > > > > > > > > > > > > > >
            > > > > > > > > > > > > > > > > > > > > > > > > >
            > > > > > > > > > > > > > > > > > > > > > > > > >
            > > > > > > > > > > > > > > > > > > > > > > > > >
        );
    };
}

// `$acc` twice per `_`: a run that doubles at each step.
macro_rules! doubled {
    ($cb:ident [] $($acc:tt)*) => { $cb!($($acc)*); };
    ($cb:ident [_ $($n:tt)*] $($acc:tt)*) => { doubled!($cb [$($n)*] $($acc)* $($acc)*); };
}

macro_rules! deep_parens {
    ($($value:tt)*) => {
        #[quarlo::main(worker_threads = $($value)*)]
        async fn deep_parens() {}
    };
}
parens!(deep_parens [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] 1);

macro_rules! deep_brackets {
    ($($value:tt)*) => {
        #[quarlo::test(flavor = $($value)*)]
        async fn deep_brackets() {}
    };
}
brackets!(deep_brackets [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] "current_thread");

macro_rules! deep_turbofish {
    ($($value:tt)*) => {
        #[quarlo::main(flavor = "current_thread", crate = $($value)*)]
        async fn deep_turbofish() {}
    };
}
turbofish!(deep_turbofish [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] b);

// 2^17 = 131,072 minus signs.
macro_rules! many_minus {
    ($($value:tt)*) => {
        #[quarlo::test(worker_threads = $($value)* 1)]
        async fn many_minus() {}
    };
}
doubled!(many_minus [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] -);

// The deep arguments are not read at all: the fixed error alone.
macro_rules! deep_fail {
    ($($value:tt)*) => {
        #[quarlo_macros::main_fail(worker_threads = $($value)*)]
        async fn deep_fail() {}
    };
}
parens!(deep_fail [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] 1);

fn main() {}
