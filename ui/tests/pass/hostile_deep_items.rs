// Functions whose signature or body nests as deep as rustc itself reads it:
// the macros hand those tokens back, so they must come back whole, and the
// functions must work. A pattern for select_priv_clean_pattern nests as deep
// as the type checker follows its type.
#![recursion_limit = "256"]
#![allow(dead_code, unused_parens, unused_braces)]

// `$cb!` on the extra group, then `$acc` wrapped in a hundred parentheses per
// `_` of the counter. The extra group carries the names that the callback and
// the invocation share (a name made in a rule is not the invocation's name).
macro_rules! parens {
    ($cb:ident $extra:tt [] $($acc:tt)*) => { $cb!($extra $($acc)*); };
    ($cb:ident $extra:tt [_ $($n:tt)*] $($acc:tt)*) => {
        parens!($cb $extra [$($n)*]
            ((((((((((((((((((((((((((((((((((((((((((((((((((
            ((((((((((((((((((((((((((((((((((((((((((((((((((
            $($acc)*
            ))))))))))))))))))))))))))))))))))))))))))))))))))
            ))))))))))))))))))))))))))))))))))))))))))))))))))
        );
    };
}

// The same with a hundred braces per `_`.
macro_rules! braces {
    ($cb:ident $extra:tt [] $($acc:tt)*) => { $cb!($extra $($acc)*); };
    ($cb:ident $extra:tt [_ $($n:tt)*] $($acc:tt)*) => {
        braces!($cb $extra [$($n)*]
            {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
            {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{
            $($acc)*
            }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
            }}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}}
        );
    };
}

// A hundred levels of generic arguments per `_`: `Vec<Vec<…>>`.
macro_rules! vecs {
    ($cb:ident $extra:tt [] $($acc:tt)*) => { $cb!($extra $($acc)*); };
    ($cb:ident $extra:tt [_ $($n:tt)*] $($acc:tt)*) => {
        vecs!($cb $extra [$($n)*]
            Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
            Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
            Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
            Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
            Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<Vec<
            $($acc)*
            > > > > > > > > > > > > > > > > > > > > > > > > >
            > > > > > > > > > > > > > > > > > > > > > > > > >
            > > > > > > > > > > > > > > > > > > > > > > > > >
            > > > > > > > > > > > > > > > > > > > > > > > > >
        );
    };
}

// Ten levels of `Some(…)` per `_`.
macro_rules! somes {
    ($cb:ident $extra:tt [] $($acc:tt)*) => { $cb!($extra $($acc)*); };
    ($cb:ident $extra:tt [_ $($n:tt)*] $($acc:tt)*) => {
        somes!($cb $extra [$($n)*] Some(Some(Some(Some(Some(Some(Some(Some(Some(Some(
            $($acc)*
        )))))))))));
    };
}

// A return type in a thousand parentheses.
macro_rules! deep_return {
    (() $($ty:tt)*) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn deep_return() -> $($ty)* {
            7
        }

        #[quarlo::test]
        async fn deep_test_return() -> $($ty)* {
            7
        }
    };
}
parens!(deep_return () [_ _ _ _ _ _ _ _ _ _] u8);

// A parameter pattern in a thousand parentheses.
macro_rules! deep_pattern {
    (($x:ident) $($pat:tt)*) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn deep_pattern($($pat)*: u8) -> u8 {
            $x + 1
        }
    };
}
parens!(deep_pattern (x) [_ _ _ _ _ _ _ _ _ _] x);

// Generic arguments five hundred deep, in a bound and in a where clause (behind
// references: the drop checker does not follow a type that deep).
macro_rules! deep_generics {
    (() $($ty:tt)*) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn deep_bound<T: AsRef<[&'static $($ty)*]>>(t: T) -> usize {
            t.as_ref().len()
        }

        #[quarlo::main(flavor = "current_thread")]
        async fn deep_where<T>(t: T) -> usize
        where
            T: Into<Option<&'static $($ty)*>>,
        {
            t.into().map_or(0, |_| 1)
        }
    };
}
vecs!(deep_generics () [_ _ _ _ _] u8);

// A body of blocks six hundred deep.
macro_rules! deep_body {
    (($x:ident) $($block:tt)*) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn deep_body() -> u8 {
            let $x = 5;
            $($block)*
        }
    };
}
braces!(deep_body (x) [_ _ _ _ _ _] x + 3);

// A pattern a hundred `Some` deep with `ref mut` at the bottom: cleaned, it
// binds the string by value, so the string can be moved out.
macro_rules! deep_some_value {
    (($s:ident) $($value:tt)*) => {
        fn deep_some_value() -> Option<String> {
            let value = $($value)*;
            somes!(deep_some_pattern (value $s) [_ _ _ _ _ _ _ _ _ _] ref mut $s);
            None
        }
    };
}
macro_rules! deep_some_pattern {
    (($value:ident $s:ident) $($pat:tt)*) => {
        if let quarlo_macros::select_priv_clean_pattern!($($pat)*) = $value {
            let owned: String = $s;
            return Some(owned);
        }
    };
}
somes!(deep_some_value (s) [_ _ _ _ _ _ _ _ _ _] String::from("deep"));

// Parenthesised patterns are cleaned however deep: `ref` goes.
macro_rules! deep_parenthesised {
    (($x:ident) $($pat:tt)*) => {
        fn deep_parenthesised() -> u8 {
            let quarlo_macros::select_priv_clean_pattern!($($pat)*) = 9u8;
            let by_value: u8 = $x;
            by_value
        }
    };
}
parens!(deep_parenthesised (x) [_ _ _ _ _ _ _ _ _ _] ref x);

fn main() {
    assert_eq!(deep_return(), 7);
    assert_eq!(deep_pattern(1), 2);
    assert_eq!(deep_bound(Vec::new()), 0);
    assert_eq!(deep_where(None), 0);
    assert_eq!(deep_body(), 8);
    assert_eq!(deep_some_value().as_deref(), Some("deep"));
    assert_eq!(deep_parenthesised(), 9);
}
