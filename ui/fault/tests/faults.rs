//! Compiles every case under `tests/cases/` against the fault-injection build
//! of the macros and compares the compiler's errors with the `.stderr` file
//! beside it: each fault ends in "proc macro panicked" with the core's
//! message, never in an aborted or crashed compiler.

#[test]
fn faults_end_in_a_message() {
    trybuild::TestCases::new().compile_fail("tests/cases/*.rs");
}

/// Generated tokens that carry the call site cross the bridge as source text;
/// the probe macro checks that they come back through rustc as exactly the
/// trees the core asked for (only this build has the bridge check row).
#[test]
fn text_runs_come_back_as_the_same_trees() {
    trybuild::TestCases::new().pass("tests/pass/*.rs");
}
