//! `#[quarlo::test]` on the stand-in runtime, run by `cargo test` itself: a
//! plain test, one returning `Result`, `#[should_panic]`, `#[ignore]`, and
//! the options a test may take. Each test checks from inside its body the
//! builder calls that started it.
#![cfg(feature = "rt-multi-thread")]
// An explicit `-> ()` is one of the return types under test.
#![allow(clippy::unused_unit)]

use quarlo::runtime::recorded;

/// The runtime calls made on this thread end with `settings` followed by the
/// rest of the chain.
fn started_with(builder: &[&str]) {
    let mut expected: Vec<&str> = builder.to_vec();
    expected.extend(["enable_all", "build", "block_on"]);
    let log = recorded();
    assert!(
        log.ends_with(&expected.iter().map(|s| s.to_string()).collect::<Vec<_>>()),
        "{log:?}"
    );
}

#[quarlo::test]
async fn plain() {
    started_with(&["new_current_thread"]);
    let value = async { 1 + 1 }.await;
    assert_eq!(value, 2);
}

#[quarlo::test]
async fn returning_result() -> Result<(), String> {
    started_with(&["new_current_thread"]);
    let parsed: u8 = "7".parse().map_err(|e| format!("{e}"))?;
    assert_eq!(parsed, 7);
    Ok(())
}

#[quarlo::test]
#[should_panic(expected = "inside the runtime")]
async fn should_panic() {
    panic!("inside the runtime");
}

#[quarlo::test]
#[ignore = "shows that #[ignore] stays on the test"]
async fn ignored() {
    panic!("an ignored test does not run");
}

#[quarlo::test(flavor = "multi_thread", worker_threads = 2)]
async fn multi_thread() {
    started_with(&["new_multi_thread", "worker_threads(2)"]);
}

#[quarlo::test(flavor = "multi_thread")]
async fn multi_thread_default_workers() {
    started_with(&["new_multi_thread"]);
}

#[quarlo::test(start_paused = true, unhandled_panic = "shutdown_runtime")]
async fn paused_and_shutdown() {
    started_with(&[
        "new_current_thread",
        "start_paused(true)",
        "unhandled_panic(ShutdownRuntime)",
    ]);
}

mod renamed {
    pub use quarlo as rt;
}

#[quarlo::test(crate = "renamed::rt", unhandled_panic = "ignore")]
async fn renamed_runtime_path() -> Result<(), std::fmt::Error> {
    started_with(&["new_current_thread", "unhandled_panic(Ignore)"]);
    Ok(())
}

#[quarlo::test]
async fn explicit_unit_return() -> () {
    started_with(&["new_current_thread"]);
}
