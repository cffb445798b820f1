// Written from host/punct_chars.def by tests/generate/punct_chars.rs: after an edit of
// the table, `QUARLO_REGENERATE=1 cargo test -p quarlo-generate` writes it again.
/// The characters `Punct::new` takes, as the C++ side reads them from the
/// same table.
pub(crate) const PUNCT_CHARS: &[u8] = b"=<>!~+-*/%^&|@.,;:#$?\'";
