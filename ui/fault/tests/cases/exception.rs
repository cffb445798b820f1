// A C++ exception thrown from an allocation inside the core, early and late
// in the expansion, for every kind of macro: each call fails with the core's
// message, and the calls after it expand as usual.

#[quarlo_macros::main]
async fn quarlo_fault_exception_0() {}

#[quarlo_macros::main(flavor = "current_thread", worker_threads = 2)]
async fn quarlo_fault_exception_10() {}

#[quarlo_macros::test(start_paused = true)]
async fn quarlo_fault_exception_40() -> Result<(), String> {
    let value = async { 1 }.await;
    assert_eq!(value, 1);
    Ok(())
}

#[quarlo_macros::main_rt(flavor = "current_thread")]
pub(crate) async fn quarlo_fault_exception_50<T: Clone>(t: T) -> T {
    t.clone()
}

#[quarlo_macros::main_fail]
fn quarlo_fault_exception_1() {}

mod branches {
    quarlo_macros::select_priv_declare_output_enum!((a b c) quarlo_fault_exception_2);
}

fn patterns() {
    let quarlo_macros::select_priv_clean_pattern!(quarlo_fault_exception_3) = 1;
}

// After the failures, the same macros work: one ordinary error, and a
// function that compiles.
#[quarlo_macros::main(flavor = "no_such_flavor")]
async fn after_the_faults() {}

#[quarlo_macros::main(flavor = "current_thread")]
async fn main() {
    patterns();
}
