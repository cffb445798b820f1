// An exception that is no std::exception (an int) thrown inside the core:
// caught at the boundary all the same, with a message of its own.

#[quarlo_macros::main]
async fn quarlo_fault_foreign_0() {}

#[quarlo_macros::main(flavor = "current_thread", worker_threads = 2)]
async fn quarlo_fault_foreign_10() {}

#[quarlo_macros::test(start_paused = true)]
async fn quarlo_fault_foreign_40() -> Result<(), String> {
    let value = async { 1 }.await;
    assert_eq!(value, 1);
    Ok(())
}

#[quarlo_macros::main_rt(flavor = "current_thread")]
pub(crate) async fn quarlo_fault_foreign_50<T: Clone>(t: T) -> T {
    t.clone()
}

#[quarlo_macros::main_fail]
fn quarlo_fault_foreign_1() {}

mod branches {
    quarlo_macros::select_priv_declare_output_enum!((a b c) quarlo_fault_foreign_2);
}

fn patterns() {
    let quarlo_macros::select_priv_clean_pattern!(quarlo_fault_foreign_3) = 1;
}

// After the failures, the same macros work: one ordinary error, and a
// function that compiles.
#[quarlo_macros::main(flavor = "no_such_flavor")]
async fn after_the_faults() {}

#[quarlo_macros::main(flavor = "current_thread")]
async fn main() {
    patterns();
}
