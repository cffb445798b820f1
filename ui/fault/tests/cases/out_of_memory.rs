// Memory runs out inside the core and stays out until the call ends, so the
// handlers at the boundary get no memory from operator new either: each call
// still fails with its message, and the next call has memory again.

#[quarlo_macros::main]
async fn quarlo_fault_oom_0() {}

#[quarlo_macros::main(flavor = "current_thread", worker_threads = 2)]
async fn quarlo_fault_oom_10() {}

#[quarlo_macros::test(start_paused = true)]
async fn quarlo_fault_oom_40() -> Result<(), String> {
    let value = async { 1 }.await;
    assert_eq!(value, 1);
    Ok(())
}

#[quarlo_macros::main_rt(flavor = "current_thread")]
pub(crate) async fn quarlo_fault_oom_50<T: Clone>(t: T) -> T {
    t.clone()
}

#[quarlo_macros::main_fail]
fn quarlo_fault_oom_1() {}

mod branches {
    quarlo_macros::select_priv_declare_output_enum!((a b c) quarlo_fault_oom_2);
}

fn patterns() {
    let quarlo_macros::select_priv_clean_pattern!(quarlo_fault_oom_3) = 1;
}

// No memory is left for the message either, after a failure or an abort: the
// bridge reports a fixed text.
#[quarlo_macros::main(quarlo_fault_message_0)]
async fn quarlo_fault_oom_4() {}

mod no_group {
    quarlo_macros::select_priv_declare_output_enum!(quarlo_fault_message_0);
}

// After the failures, the same macros work: one ordinary error, and a
// function that compiles.
#[quarlo_macros::main(flavor = "no_such_flavor")]
async fn after_the_faults() {}

#[quarlo_macros::main(flavor = "current_thread")]
async fn main() {
    patterns();
}
