// Fragments of macro_rules! that are not what an option takes: an expression
// that is no literal, a negative number, a type, an identifier; a `$m:meta`
// that is a second test attribute; a failing entry point. One error per call,
// on the fragment's tokens where the macro is called, also when the value
// came as an expression, a literal or a token tree, or through another macro.
#![allow(dead_code)]

macro_rules! value {
    ($name:ident, $value:expr) => {
        #[quarlo::main(worker_threads = $value)]
        async fn $name() {}
    };
}
value!(sum, 1 + 1);
value!(negative, -1);

macro_rules! typed_value {
    ($name:ident, $t:ty) => {
        #[quarlo::main(flavor = $t)]
        async fn $name() {}
    };
}
typed_value!(type_as_value, Vec<u8>);

macro_rules! ident_value {
    ($name:ident, $i:ident) => {
        #[quarlo::main(flavor = $i)]
        async fn $name() {}
    };
}
ident_value!(ident_as_value, current_thread);

macro_rules! literal_value {
    ($name:ident, $l:literal) => {
        #[quarlo::test(flavor = $l)]
        async fn $name() {}
    };
}
literal_value!(unknown_flavor, "nope");
literal_value!(negative_literal, -1);

macro_rules! panic_value {
    ($name:ident, $value:expr) => {
        #[quarlo::main(flavor = "current_thread", unhandled_panic = $value)]
        async fn $name() {}
    };
}
panic_value!(negative_string, -"ignore");
panic_value!(not_true, !true);

macro_rules! tree_value {
    ($name:ident, $value:tt) => {
        #[quarlo::main(worker_threads = $value)]
        async fn $name() {}
    };
}
tree_value!(parenthesised, (2));

macro_rules! passed_on {
    ($name:ident, $value:expr) => {
        tree_value!($name, $value);
    };
}
passed_on!(expr_as_tree, -x);

macro_rules! attributed_test {
    ($(#[$m:meta])* $name:ident) => {
        #[quarlo::test]
        $(#[$m])*
        async fn $name() {}
    };
}
attributed_test!(
    #[test]
    second_test
);

macro_rules! failing {
    ($name:ident, $value:expr) => {
        #[quarlo_macros::test_fail(worker_threads = $value)]
        async fn $name() {}
    };
}
failing!(test_fail, 2);

// A fragment where the argument reader wanted a `,`: the parse error sits on
// the fragment's tokens where the macro is called, not on `$v` in its body.
macro_rules! fragment_in_the_way {
    ($name:ident, [$v:literal]) => {
        #[quarlo::main(flavor = "current_thread", start_paused $v)]
        async fn $name() {}
    };
    ($name:ident, [$v:literal] twice) => {
        #[quarlo::main(flavor = "current_thread", start_paused = $v $v)]
        async fn $name() {}
    };
    ($name:ident, ($v:expr)) => {
        #[quarlo::main(worker_threads = 1 $v)]
        async fn $name() {}
    };
}
fragment_in_the_way!(literal_for_equals, [-false]);
fragment_in_the_way!(literal_after_literal, [true] twice);
fragment_in_the_way!(expr_after_value, (2 + 2));

macro_rules! passed_on_in_the_way {
    ($name:ident, $v:expr) => {
        fragment_in_the_way!($name, ($v));
    };
}
passed_on_in_the_way!(expr_passed_on, -x);

fn main() {}
