// A tuple pattern is cleaned: `(mut x,)` binds `x` immutably, so assigning to
// it is refused. (A parenthesized `(mut x)` keeps its `mut`: see the pass
// tests.)

macro_rules! clean_fragment {
    ($p:pat) => {
        quarlo_macros::select_priv_clean_pattern!($p)
    };
}

fn main() {
    let quarlo_macros::select_priv_clean_pattern!((mut x,)) = (1,);
    x += 1;

    let clean_fragment!((mut y,)) = (1,);
    y += 1;

    let _ = (x, y);
}
