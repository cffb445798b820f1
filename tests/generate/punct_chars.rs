//! Writes the bridge's list of punctuation characters
//! (`host/bridge/punct_chars.rs`) from the table the C++ core includes
//! (`host/punct_chars.def`): one `QUARLO_PUNCT_CHAR('c')` (or `'\c'`) a
//! line, each an ASCII character; every other line is empty or a `//`
//! comment, and a line of another shape stops the generator.

/// The characters of the table's entries, in its order.
pub fn chars(table: &str) -> Vec<u8> {
    let mut found = Vec::new();
    for line in table.lines() {
        if line.is_empty() || line.starts_with("//") {
            continue;
        }
        let entry = match line
            .strip_prefix("QUARLO_PUNCT_CHAR('")
            .and_then(|rest| rest.strip_suffix("')"))
        {
            Some(entry) => entry,
            None => panic!("host/punct_chars.def: `{line}` is no QUARLO_PUNCT_CHAR('c') entry"),
        };
        let c = entry.strip_prefix('\\').unwrap_or(entry);
        match c.as_bytes() {
            [c] if c.is_ascii() => found.push(*c),
            _ => panic!("host/punct_chars.def: `{line}` is not one ASCII character"),
        }
    }
    found
}

/// The text of `host/bridge/punct_chars.rs` for the characters `chars`.
pub fn punct_chars_rust(chars: &[u8]) -> String {
    let escaped: String = chars
        .iter()
        .flat_map(|&c| std::ascii::escape_default(c))
        .map(char::from)
        .collect();
    format!(
        "// Written from host/punct_chars.def by tests/generate/punct_chars.rs: after an edit of\n\
         // the table, `QUARLO_REGENERATE=1 cargo test -p quarlo-generate` writes it again.\n\
         /// The characters `Punct::new` takes, as the C++ side reads them from the\n\
         /// same table.\n\
         pub(crate) const PUNCT_CHARS: &[u8] = b\"{escaped}\";\n"
    )
}
