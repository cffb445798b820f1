// Arguments and items built by macro_rules!: `$e:expr`, `$l:literal`,
// `$t:ty`, `$p:pat`, `$vis:vis`, `$lt:lifetime`, `$m:meta`, `$b:block` and
// `$path:path` arrive in none-delimited groups, `$i:ident` bare, and they
// reach every macro: the entry points and their `_rt` variants, and both
// select helpers. A `$b:block` body ends a where clause as written braces do,
// however many macros passed it on.
#![allow(dead_code)]

macro_rules! values {
    ($name:ident, $flavor:literal, $threads:expr) => {
        #[quarlo::main(flavor = $flavor, worker_threads = $threads)]
        async fn $name() {}
    };
}
values!(literal_and_expr, "multi_thread", 2);

macro_rules! option_name {
    ($name:ident, $option:ident = $value:literal) => {
        #[quarlo::main(flavor = "current_thread", $option = $value)]
        async fn $name() {}
    };
}
option_name!(ident_option, start_paused = true);

macro_rules! runtime_path {
    ($name:ident, $path:literal, $rt:path) => {
        #[quarlo::main(crate = $path, flavor = "current_thread")]
        async fn $name() -> u8 {
            let _ = $rt;
            1
        }
    };
}
runtime_path!(path_fragment, "quarlo", quarlo::runtime::recorded);

macro_rules! typed {
    ($name:ident, $test_name:ident, $t:ty, $value:expr) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn $name() -> $t {
            $value
        }

        #[quarlo::test]
        async fn $test_name() -> $t {
            $value
        }
    };
}
typed!(typed_return, typed_test, Result<u8, String>, Ok(3));

macro_rules! patterned {
    ($name:ident, $p:pat, $t:ty, $b:block) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn $name($p: $t) -> u8 $b
    };
}
patterned!(pattern_param, (a, [b, ..]), (u8, [u8; 2]), { a + b });

macro_rules! bounded {
    ($name:ident, $test_name:ident, $b:block) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn $name() -> u8 where u8: Copy $b

        #[quarlo::test]
        async fn $test_name() where u8: Copy, $b
    };
}
macro_rules! bounded_again {
    ($name:ident, $test_name:ident, $b:block) => {
        bounded!($name, $test_name, $b);
    };
}
macro_rules! bounded_as_tree {
    ($name:ident, $test_name:ident, $b:tt) => {
        bounded_again!($name, $test_name, $b);
    };
}
macro_rules! bounded_generic {
    ($name:ident, $t:ident, $b:block) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn $name<'a, T>($t: &'a T) -> T
        where
            'a: 'a,
            for<'b> &'b T: Copy,
            T: Copy $b
    };
}
bounded!(where_then_block, where_comma_then_block, { 5 });
bounded_again!(where_then_block_twice, where_then_block_twice_test, { 6 });
bounded_as_tree!(where_then_block_tree, where_then_block_tree_test, { 7 });
bounded_generic!(where_generic_then_block, t, { *t });

macro_rules! visible {
    ($vis:vis, $lt:lifetime, $name:ident) => {
        #[quarlo::main(flavor = "current_thread")]
        $vis async fn $name<$lt, T: $lt + ?Sized>(x: &$lt T) -> &$lt T
        where
            $lt: $lt,
        {
            x
        }
    };
}
visible!(pub(crate), 'a, lifetime_fragments);

macro_rules! attributed {
    ($(#[$m:meta])* $name:ident) => {
        $(#[$m])*
        #[quarlo::main(flavor = "current_thread")]
        async fn $name() -> u8 {
            4
        }
    };
}
attributed!(
    #[doc = "A doc attribute from a fragment."]
    #[inline]
    #[allow(unused_mut)]
    meta_fragments
);

macro_rules! select_parts {
    ($s:ident, $p:pat, $value:expr, $($branch:tt)*) => {
        mod branches {
            quarlo_macros::select_priv_declare_output_enum!(($($branch)*));
        }

        fn cleaned() -> String {
            let quarlo_macros::select_priv_clean_pattern!($p) = $value;
            $s
        }
    };
}
select_parts!(s, (ref mut s, _), (String::from("moved"), 1), a b);

macro_rules! basic_runtime {
    ($name:ident, $test_name:ident, $flavor:literal, $paused:expr) => {
        #[quarlo_macros::main_rt(flavor = $flavor, start_paused = $paused)]
        async fn $name() {}

        #[quarlo_macros::test_rt(start_paused = $paused)]
        async fn $test_name() {}
    };
}
basic_runtime!(
    main_rt_fragments,
    test_rt_fragments,
    "current_thread",
    false
);

fn calls(run: impl FnOnce()) -> Vec<String> {
    quarlo::runtime::take_recorded();
    run();
    quarlo::runtime::take_recorded()
}

fn main() {
    assert_eq!(
        calls(literal_and_expr)[..2],
        ["new_multi_thread", "worker_threads(2)"]
    );
    assert_eq!(
        calls(ident_option)[..2],
        ["new_current_thread", "start_paused(true)"]
    );
    assert_eq!(
        calls(main_rt_fragments)[..2],
        ["new_current_thread", "start_paused(false)"]
    );
    assert_eq!(path_fragment(), 1);
    assert_eq!(typed_return(), Ok(3));
    assert_eq!(pattern_param((1, [2, 3])), 3);
    assert_eq!(where_then_block(), 5);
    assert_eq!(where_then_block_twice(), 6);
    assert_eq!(where_then_block_tree(), 7);
    assert_eq!(where_generic_then_block(&8u8), 8);
    assert_eq!(lifetime_fragments("x"), "x");
    assert_eq!(meta_fragments(), 4);
    let _: branches::Out<(), ()> = branches::Out::_1(());
    assert_eq!(cleaned(), "moved");
}
