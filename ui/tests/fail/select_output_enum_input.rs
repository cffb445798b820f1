// `select_priv_declare_output_enum!` takes a group first; anything else, or
// nothing, aborts the expansion, even when a group follows.

mod identifier {
    quarlo_macros::select_priv_declare_output_enum!(x);
}

mod empty {
    quarlo_macros::select_priv_declare_output_enum!();
}

mod group_after_identifier {
    quarlo_macros::select_priv_declare_output_enum!(x (_ _));
}

mod literal {
    quarlo_macros::select_priv_declare_output_enum!(1(_));
}

mod punctuation {
    quarlo_macros::select_priv_declare_output_enum!(+ (_));
}

fn main() {}
