// Sixty-four tokens are the most `select_priv_declare_output_enum!` takes (see
// the pass tests); the sixty-fifth aborts the expansion with its message.

mod sixty_five {
    quarlo_macros::select_priv_declare_output_enum!((
        _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
        _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
        _
    ));
}

// Every token tree counts, nested groups and punctuation included.
mod sixty_five_mixed {
    quarlo_macros::select_priv_declare_output_enum!([
        a, b, c, d, e, f, g, h, i, j, k, l, m, n, o, p,
        (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y)
        (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y) (x y)
        ::
    ]);
}

fn main() {}
