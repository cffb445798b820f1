// Written from src/macros.def by tests/generate/macro_rows.rs: after an edit of
// the table, `QUARLO_REGENERATE=1 cargo test -p quarlo-generate` writes it again.
pub(crate) const MAIN: u32 = 0;
pub(crate) const MAIN_RT: u32 = 1;
pub(crate) const TEST: u32 = 2;
pub(crate) const TEST_RT: u32 = 3;
pub(crate) const MAIN_FAIL: u32 = 4;
pub(crate) const TEST_FAIL: u32 = 5;
pub(crate) const SELECT_PRIV_DECLARE_OUTPUT_ENUM: u32 = 6;
pub(crate) const SELECT_PRIV_CLEAN_PATTERN: u32 = 7;
