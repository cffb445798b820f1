//! Compiles every file under `tests/fail/` and compares the compiler's errors
//! with the `.stderr` file beside it. Regenerate with `TRYBUILD=overwrite`.

#[test]
fn compile_fail() {
    let cases = trybuild::TestCases::new();
    cases.compile_fail("tests/fail/*.rs");
}
