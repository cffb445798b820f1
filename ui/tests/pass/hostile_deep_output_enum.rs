// The group of select_priv_declare_output_enum nested ten thousand deep: only
// the macro looks at it, and it counts the trees directly inside the first
// group alone, so a branch nested that deep is one branch, and deep trees
// after the first group change nothing.
#![recursion_limit = "256"]

// `$cb!` on the extra group, then `$acc` wrapped in a hundred more
// parentheses per `_`.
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

macro_rules! declare {
    (($module:ident) $($deep:tt)*) => {
        mod $module {
            quarlo_macros::select_priv_declare_output_enum!($($deep)*);
        }
    };
}

macro_rules! declare_after {
    (($module:ident) $($deep:tt)*) => {
        mod $module {
            quarlo_macros::select_priv_declare_output_enum!({ a, b } $($deep)*);
        }
    };
}

macro_rules! declare_branch {
    (($module:ident) $($deep:tt)*) => {
        mod $module {
            quarlo_macros::select_priv_declare_output_enum!([x $($deep)* y]);
        }
    };
}

// The first group holds one tree: the rest of the nesting.
parens!(declare (one) [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] x);
// `{ a, b }` counts three; what follows it is never looked at.
parens!(declare_after (three) [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] x);
// `[x (((…))) y]` counts three too.
parens!(declare_branch (also_three) [_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _] x);

fn main() {
    let one: one::Out<&str> = one::Out::_0("deep");
    assert!(matches!(one, one::Out::_0("deep")));
    let _ = one::Out::<()>::Disabled;
    assert_eq!(one::Mask::MAX, u8::MAX);

    let outs: [three::Out<u8, u16, u32>; 4] = [
        three::Out::_0(1),
        three::Out::_1(2),
        three::Out::_2(3),
        three::Out::Disabled,
    ];
    assert_eq!(outs.len(), 4);
    assert_eq!(three::Mask::MAX, u8::MAX);

    let branch: also_three::Out<(), (), char> = also_three::Out::_2('y');
    assert!(matches!(branch, also_three::Out::_2('y')));
    assert_eq!(also_three::Mask::MAX, u8::MAX);
}
