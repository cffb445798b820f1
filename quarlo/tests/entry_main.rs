//! `#[quarlo::main]` on the stand-in runtime: every allowed option and
//! combination, checked against the builder calls the generated code makes,
//! and the kinds of function the macro must carry through unchanged.
#![cfg(feature = "rt-multi-thread")]
// Signatures are written the unusual ways users may write them.
#![allow(clippy::multiple_bound_locations)]

extern crate quarlo as my_rt;

use quarlo::runtime::take_recorded;

/// Runs `f` and returns what it returned with the runtime calls it made.
fn calls<T>(f: impl FnOnce() -> T) -> (T, Vec<String>) {
    take_recorded();
    let value = f();
    (value, take_recorded())
}

#[quarlo::main]
async fn default_options() {}

#[quarlo::main(worker_threads = 4)]
async fn four_workers() {}

#[quarlo::main(flavor = "multi_thread", worker_threads = 1)]
async fn explicit_multi_thread() {}

#[quarlo::main(flavor = "current_thread")]
async fn current_thread() {}

#[quarlo::main(flavor = "current_thread", start_paused = true)]
async fn paused() {}

#[quarlo::main(start_paused = false, flavor = "current_thread")]
async fn not_paused() {}

#[quarlo::main(
    unhandled_panic = "shutdown_runtime",
    flavor = "current_thread",
    start_paused = true
)]
async fn paused_and_shutdown() {}

#[quarlo::main(flavor = "current_thread", unhandled_panic = "ignore")]
async fn ignore_panics() {}

#[quarlo::main(crate = "my_rt", flavor = "current_thread", unhandled_panic = "ignore")]
async fn renamed_runtime() {}

#[quarlo::main(crate = "::quarlo")]
async fn absolute_runtime_path() {}

#[quarlo::main(FLAVOR = "current_thread", r#start_paused = true)]
async fn case_and_raw_names() {}

#[test]
fn options_reach_the_builder_in_a_fixed_order() {
    type Run = fn();
    let cases: [(Run, &[&str]); 12] = [
        (default_options, &["new_multi_thread"]),
        (four_workers, &["new_multi_thread", "worker_threads(4)"]),
        (
            explicit_multi_thread,
            &["new_multi_thread", "worker_threads(1)"],
        ),
        (current_thread, &["new_current_thread"]),
        (paused, &["new_current_thread", "start_paused(true)"]),
        (not_paused, &["new_current_thread", "start_paused(false)"]),
        (
            paused_and_shutdown,
            &[
                "new_current_thread",
                "start_paused(true)",
                "unhandled_panic(ShutdownRuntime)",
            ],
        ),
        (
            ignore_panics,
            &["new_current_thread", "unhandled_panic(Ignore)"],
        ),
        (
            renamed_runtime,
            &["new_current_thread", "unhandled_panic(Ignore)"],
        ),
        (absolute_runtime_path, &["new_multi_thread"]),
        (
            case_and_raw_names,
            &["new_current_thread", "start_paused(true)"],
        ),
        (inner_attributes, &["new_multi_thread"]),
    ];
    for (run, settings) in cases {
        let ((), recorded) = calls(run);
        let mut expected: Vec<&str> = settings.to_vec();
        expected.extend(["enable_all", "build", "block_on"]);
        assert_eq!(recorded, expected);
    }
}

/// Outer and inner attributes both end up on the generated function: the
/// inner `allow` must still silence the unused variable.
#[quarlo::main]
#[deny(unused_variables)]
async fn inner_attributes() {
    //! An inner doc comment becomes a doc attribute of the function.
    #![allow(unused_variables)]
    let unused = 1;
}

#[quarlo::main(flavor = "current_thread")]
async fn answer() -> u32 {
    let half = async { 21 }.await;
    half * 2
}

#[quarlo::main(flavor = "current_thread")]
async fn with_parameters(a: u32, (b, c): (u32, u32)) -> u32 {
    a + b + c
}

#[quarlo::main(flavor = "current_thread")]
async fn generic<T: Clone + Send, const N: usize>(value: T) -> Vec<T>
where
    T: std::fmt::Debug,
{
    vec![value; N]
}

mod inner {
    #[quarlo::main(flavor = "current_thread")]
    pub(crate) async fn restricted() -> &'static str {
        "pub(crate)"
    }
}

/// # Safety
/// Nothing to uphold; the marker must only survive the macro.
#[quarlo::main(flavor = "current_thread")]
async unsafe fn unsafe_fn(x: *const u8) -> u8 {
    *x
}

#[quarlo::main(flavor = "current_thread")]
async fn fallible(fail: bool) -> Result<u8, String> {
    if fail {
        return Err("failed".to_owned());
    }
    Ok(7)
}

#[test]
fn functions_keep_their_signature_and_value() {
    assert_eq!(answer(), 42);
    assert_eq!(with_parameters(1, (2, 3)), 6);
    assert_eq!(generic::<_, 3>("x"), vec!["x", "x", "x"]);
    assert_eq!(inner::restricted(), "pub(crate)");
    let byte = 9u8;
    // SAFETY: `byte` lives across the call.
    assert_eq!(unsafe { unsafe_fn(&byte) }, 9);
    assert_eq!(fallible(false), Ok(7));
    assert_eq!(fallible(true), Err("failed".to_owned()));
}

// `macro_rules!` fragments reach the macro wrapped in none-delimited groups.
macro_rules! entry_point {
    ($name:ident, $workers:expr, $ret:ty, $value:expr) => {
        #[quarlo::main(worker_threads = $workers)]
        async fn $name() -> $ret {
            $value
        }
    };
}
entry_point!(from_macro, 3, Option<u8>, Some(5));

macro_rules! whole_item {
    ($item:item) => {
        #[quarlo::main(flavor = "current_thread")]
        $item
    };
}
whole_item! {
    async fn item_from_macro() -> u8 { 6 }
}

macro_rules! parts {
    ($vis:vis, $name:ident, $body:block) => {
        #[quarlo::main(flavor = "current_thread")]
        $vis async fn $name() -> u8 $body
    };
}
parts!(pub(crate), block_from_macro, { 7 });

#[test]
fn fragments_from_macro_rules_are_read_through() {
    let (value, recorded) = calls(from_macro);
    assert_eq!(value, Some(5));
    assert_eq!(
        recorded,
        [
            "new_multi_thread",
            "worker_threads(3)",
            "enable_all",
            "build",
            "block_on"
        ]
    );
    assert_eq!(item_from_macro(), 6);
    assert_eq!(block_from_macro(), 7);
}

// Functions that never return, declared `-> !` directly and through a `$t:ty`
// fragment: their bodies diverge, here by panicking inside the runtime.
#[quarlo::main(flavor = "current_thread")]
async fn never_returns(message: &str) -> ! {
    panic!("{message}");
}

macro_rules! never_entry {
    ($name:ident -> $ret:ty) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn $name() -> $ret {
            loop {
                panic!("from a fragment");
            }
        }
    };
}
never_entry!(never_from_fragment -> !);

#[test]
#[should_panic(expected = "stopped")]
fn never_returning_function_runs_its_body() {
    never_returns("stopped");
}

#[test]
#[should_panic(expected = "from a fragment")]
fn never_returning_function_from_a_fragment_runs_its_body() {
    never_from_fragment();
}
