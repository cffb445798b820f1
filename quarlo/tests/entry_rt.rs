//! `main_rt` and `test_rt`, the pair the runtime offers as `main` and `test`
//! when it is built with its basic runtime alone: the same macros with the
//! current-thread flavor, reached here by their own names.

use quarlo::runtime::{recorded, take_recorded};

#[quarlo_macros::main_rt(flavor = "current_thread")]
async fn main_rt_current_thread() -> u8 {
    3
}

#[quarlo_macros::main_rt(flavor = "current_thread", start_paused = true)]
async fn main_rt_paused() {}

#[test]
fn main_rt_builds_a_current_thread_runtime() {
    take_recorded();
    assert_eq!(main_rt_current_thread(), 3);
    main_rt_paused();
    assert_eq!(
        take_recorded(),
        [
            "new_current_thread",
            "enable_all",
            "build",
            "block_on",
            "new_current_thread",
            "start_paused(true)",
            "enable_all",
            "build",
            "block_on",
        ]
    );
}

#[quarlo_macros::test_rt]
async fn test_rt_defaults_to_current_thread() {
    let log = recorded();
    assert_eq!(
        log[log.len() - 4..],
        ["new_current_thread", "enable_all", "build", "block_on"]
    );
}

#[quarlo_macros::test_rt(unhandled_panic = "shutdown_runtime")]
async fn test_rt_with_options() -> Result<(), String> {
    let log = recorded();
    assert_eq!(log[log.len() - 5], "new_current_thread");
    assert_eq!(log[log.len() - 4], "unhandled_panic(ShutdownRuntime)");
    Ok(())
}
