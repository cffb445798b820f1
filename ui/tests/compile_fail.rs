//! Compiles every file under `tests/fail/` and compares the compiler's errors
//! with the `.stderr` file beside it, then builds and runs every file under
//! `tests/pass/`, which must compile and exit successfully. Regenerate the
//! `.stderr` files with `TRYBUILD=overwrite`.

#[test]
fn compile_fail() {
    let cases = trybuild::TestCases::new();
    cases.compile_fail("tests/fail/*.rs");
    cases.pass("tests/pass/*.rs");
}
