//! Tests written with `#[quarlo::test]`, run by `cargo test`.

use quarlo::runtime::recorded;

#[quarlo::test]
async fn plain() {
    assert_eq!(async { 2 }.await, 2);
}

#[quarlo::test(start_paused = true)]
async fn returning_result() -> Result<(), String> {
    let log = recorded();
    if !log.iter().any(|call| call == "start_paused(true)") {
        return Err(format!("not paused: {log:?}"));
    }
    Ok(())
}

#[quarlo::test]
#[should_panic(expected = "boom")]
async fn panicking() {
    panic!("boom");
}

#[quarlo::test]
#[ignore = "kept to show that #[ignore] survives the macro"]
async fn ignored() {
    panic!("never runs");
}

#[cfg(feature = "multi-thread")]
#[quarlo::test(flavor = "multi_thread", worker_threads = 2)]
async fn on_the_multi_thread_runtime() {
    assert!(recorded().iter().any(|call| call == "worker_threads(2)"));
}

#[cfg(quarlo_unstable)]
#[quarlo::test(flavor = "local")]
async fn on_the_local_runtime() {
    assert!(recorded().iter().any(|call| call == "build_local"));
}
