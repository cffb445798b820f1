//! Compiles every case under `tests/cases/` against the fault-injection build
//! of the macros and compares the compiler's errors with the `.stderr` file
//! beside it: each fault ends in "proc macro panicked" with the core's
//! message, never in an aborted or crashed compiler.

#[test]
fn faults_end_in_a_message() {
    trybuild::TestCases::new().compile_fail("tests/cases/*.rs");
}
