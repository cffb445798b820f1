// Seeds of the rustc fuzzer (fuzz/rustc/fuzz.py): each top-level module is
// one seed, a small piece of user code calling the macros. The fuzzer mutates
// copies of them token by token; this file itself compiles cleanly
// (`fuzz/rustc/fuzz.py --check-seeds`). Each reaches rustc as the input of an
// identity macro, so seeds hold no inner attribute at module level.

mod main_plain {
    #[quarlo::main]
    async fn main() {
        println!("hello");
    }
}

mod main_options {
    #[quarlo::main(flavor = "multi_thread", worker_threads = 4, crate = "quarlo")]
    async fn main() -> Result<(), String> {
        let x: u32 = 1;
        if x > 0 {
            return Ok(());
        }
        Err(String::from("no"))
    }
}

mod main_current {
    #[quarlo::main(flavor = "current_thread", start_paused = true, unhandled_panic = "shutdown_runtime")]
    pub async fn main() -> u8 {
        let v = async { 7u8 }.await;
        v
    }
}

mod main_local {
    #[quarlo::main(flavor = "local", start_paused = false, unhandled_panic = "ignore", crate = "::quarlo")]
    async fn start() {}
}

mod main_case {
    #[quarlo::main(START_PAUSED = true, r#flavor = "current_thread")]
    async fn start() -> () {}
}

mod test_plain {
    #[quarlo::test]
    async fn works() {
        assert_eq!(1 + 1, 2);
    }
}

mod test_options {
    #[quarlo::test(flavor = "multi_thread", worker_threads = 2)]
    #[should_panic(expected = "boom")]
    async fn panics() {
        panic!("boom");
    }
}

mod test_result {
    #[quarlo::test(start_paused = true, crate = "quarlo")]
    #[ignore]
    async fn returns() -> Result<(), Box<dyn std::error::Error>> {
        let n: i32 = "5".parse()?;
        assert!(n == 5);
        Ok(())
    }
}

mod rt_pair {
    #[quarlo_macros::main_rt(flavor = "current_thread")]
    async fn start() {}

    #[quarlo_macros::test_rt(unhandled_panic = "ignore")]
    async fn check() {}
}

mod multi_pair {
    #[quarlo_macros::main(worker_threads = 1)]
    async fn start() {}

    #[quarlo_macros::test(flavor = "current_thread")]
    async fn check() {}
}

mod fail_pair {
    #[quarlo_macros::main_fail]
    async fn start() {}

    #[quarlo_macros::test_fail(flavor = "current_thread")]
    async fn check() {}
}

mod signatures {
    pub struct S;

    impl S {
        #[quarlo::main(flavor = "current_thread")]
        pub(crate) async fn method(&self, a: u8, (b, c): (u8, u8)) -> u8 {
            a + b + c
        }
    }

    #[quarlo::main(flavor = "current_thread")]
    async fn generic<'a, T: Clone + 'a, const N: usize>(t: &'a [T; N]) -> Vec<T>
    where
        T: std::fmt::Debug,
    {
        t.to_vec()
    }

    #[quarlo::main(flavor = "current_thread")]
    async unsafe fn raw(p: *const u8) -> u8 {
        *p
    }

    #[quarlo::main(flavor = "current_thread")]
    async fn opaque() -> impl std::fmt::Display {
        42
    }
}

mod attributes {
    #[doc = "documented"]
    #[quarlo::main(flavor = "current_thread")]
    #[allow(unused_variables, clippy::all)]
    #[inline]
    #[cfg_attr(all(), must_use)]
    async fn decorated() -> u8 {
        #![allow(unused_mut)]
        let mut unused = 3;
        4
    }

    #[quarlo::test]
    #[cfg(all())]
    async fn tested() {}
}

mod bodies {
    #[quarlo::main(flavor = "current_thread")]
    async fn many() -> u32 {
        let a = 1;
        let Some(b) = Some(2) else { return 0 };
        'outer: loop {
            break 'outer;
        }
        let c = { let d = a + b; d * 2 };
        let f = |x: u32| -> u32 { x + c };
        fn nested(x: u32) -> u32 { x }
        macro_rules! twice { ($e:expr) => { $e * 2 }; }
        match f(1) { 0 => 0, n if n > 10 => nested(n), _ => twice!(a) }
    }

    #[quarlo::main(flavor = "current_thread")]
    async fn empty_return() {
        ;
    }

    #[quarlo::main(flavor = "current_thread")]
    async fn r#async() -> u8 {
        let r#type = 1;
        r#type
    }

    #[quarlo::main(flavor = "current_thread")]
    async fn diverges() -> ! {
        loop {}
    }
}

mod output_enum {
    mod a {
        quarlo_macros::select_priv_declare_output_enum!((_ _ _));
    }
    mod b {
        quarlo_macros::select_priv_declare_output_enum!({ a , b :: c [d] });
    }
    mod c {
        quarlo_macros::select_priv_declare_output_enum!([]);
    }
    mod d {
        quarlo_macros::select_priv_declare_output_enum!((_ _ _ _ _ _ _ _ _) tail);
    }
}

mod clean_pattern {
    pub fn f(v: (Option<String>, u8, [u8; 3])) -> usize {
        match &v {
            quarlo_macros::select_priv_clean_pattern!((Some(ref s), mut n, [first, ref mut rest @ ..])) => s.len() + *n as usize + *first as usize + rest.len(),
            quarlo_macros::select_priv_clean_pattern!((None, 1..=5 | 7, _)) => 1,
            quarlo_macros::select_priv_clean_pattern!(_) => 0,
        }
    }

    pub struct P { pub a: u8, pub b: Option<u8> }

    pub fn g(p: P) -> u8 {
        let quarlo_macros::select_priv_clean_pattern!(P { a: mut x, b: Some(ref y) }) = p else { return 0 };
        x + y
    }

    pub fn h(x: &Option<u8>) -> u8 {
        let quarlo_macros::select_priv_clean_pattern!(&Some(mut v)) = x else { return 0 };
        v
    }
}

mod select_use {
    pub async fn pick(flag: bool) -> u32 {
        quarlo::select! {
            biased;
            Some(mut v) = async { Some(1u32) }, if flag => { v += 1; v }
            Ok(ref v) = async { Ok::<u32, ()>(2) } => *v,
            (a, b) = async { (3u32, 4u32) } => a + b,
            else => 0,
        }
    }
}

mod fragments {
    macro_rules! entry {
        ($name:ident, $($m:meta),*) => {
            #[quarlo::main($($m),*)]
            async fn $name() {}
        };
    }
    entry!(first, flavor = "current_thread", start_paused = true);

    macro_rules! valued {
        ($name:ident, $v:expr, $l:literal, $t:tt) => {
            #[quarlo::main(flavor = $l, worker_threads = $v, crate = $t)]
            async fn $name() {}
        };
    }
    valued!(second, 2, "multi_thread", "quarlo");

    macro_rules! pattern {
        ($p:pat, $e:expr) => {
            pub fn f() -> u8 {
                let quarlo_macros::select_priv_clean_pattern!($p) = $e;
                0
            }
        };
    }
    pattern!((ref a, mut b), (1, 2));

    macro_rules! count {
        ($($t:tt)*) => {
            quarlo_macros::select_priv_declare_output_enum!(($($t)*));
        };
    }
    count!(_ _ _ _);
}

mod not_functions {
    #[quarlo::main]
    struct Runtime {
        field: u8,
    }

    #[quarlo::test(flavor = "current_thread")]
    const LIMIT: usize = 3;

    #[quarlo::main(flavor = "current_thread")]
    mod inner {}

    pub trait Run {
        #[quarlo::main(flavor = "current_thread")]
        async fn run(&self) -> u8 {
            1
        }
    }
}

mod test_attributes {
    #[quarlo::test]
    #[test]
    async fn twice() {}

    #[test]
    #[quarlo::test(flavor = "multi_thread")]
    async fn before() {}

    #[quarlo::test]
    #[::core::prelude::v1::test]
    async fn full_path() {}

    #[quarlo::test(crate = "quarlo", start_paused = true, flavor = "local")]
    async fn local_test() -> Result<u8, ()> {
        Ok(1)
    }
}

mod headers {
    #[quarlo::main(flavor = "current_thread")]
    pub(super) async extern "C" fn c_abi(x: i32) -> i32 {
        x
    }

    #[quarlo::main(flavor = "current_thread")]
    async fn arguments(x: impl Into<u8>, mut y: u8, _: (), &z: &u8) -> u8 {
        y += z;
        x.into() + y
    }

    #[quarlo::main(flavor = "current_thread")]
    const async fn konst() {}

    #[quarlo::main(flavor = "current_thread")]
    async fn nested_select() -> u8 {
        quarlo::select! {
            v = async {
                quarlo::select! {
                    w = async { 1u8 } => w,
                }
            } => v,
        }
    }
}

mod output_enum_fragments {
    macro_rules! through {
        ($e:expr) => {
            quarlo_macros::select_priv_declare_output_enum!($e);
        };
    }
    mod a {
        through!([1, 2, 3]);
    }
    macro_rules! typed {
        ($t:ty) => {
            quarlo_macros::select_priv_declare_output_enum!($t);
        };
    }
    mod b {
        typed!((u8, u16));
    }
}

mod where_bodies {
    macro_rules! bounded {
        ($name:ident, $b:block) => {
            #[quarlo::main(flavor = "current_thread")]
            async fn $name<T: Default>() -> T
            where
                T: Clone,
                for<'a> &'a u8: Copy $b
        };
    }
    macro_rules! passed_on {
        ($name:ident, $b:tt) => {
            bounded!($name, $b);
        };
    }
    passed_on!(start, { T::default() });

    macro_rules! bounded_test {
        ($($w:tt)*) => {
            #[quarlo::test]
            async fn check() where $($w)*
        };
    }
    bounded_test!(u8: Copy, { let _ = 1; });
}

mod reserved_crate_words {
    pub mod r#gen {
        pub use ::quarlo::*;
        pub mod r#try {
            pub use ::quarlo::*;
        }
    }

    #[quarlo::main(crate = "gen", flavor = "current_thread")]
    async fn start() {}

    #[quarlo::test(crate = "self::gen::r#try")]
    async fn check() {}
}

mod forwarded_values {
    macro_rules! values {
        ($name:ident, $threads:literal, $paused:expr, $panic:tt) => {
            #[quarlo::main(flavor = "current_thread", start_paused = $paused, unhandled_panic = $panic)]
            async fn $name() {}

            #[quarlo::test(flavor = "multi_thread", worker_threads = $threads)]
            async fn check() {}
        };
    }
    values!(start, 2, false, "ignore");
}
