//! Writes the crate root's row numbers of the exported macro table
//! (`src/macro_rows.rs`) from the table the C++ core includes
//! (`src/macros.def`), and checks the crate root's entry functions against
//! it: for every row, a `pub fn` of the row's name under the attribute of
//! its kind, taking the kind's streams and handing them to the bridge with
//! the row's own constant.

use super::table::entries;
use std::fmt::Write as _;

/// One row of the table.
pub struct Row<'a> {
    rust_name: &'a str,
    kind: Kind,
}

#[derive(Clone, Copy)]
enum Kind {
    Attribute,
    Function,
}

impl Kind {
    /// The attribute, signature and bridge call of an entry function of the
    /// kind named `name` whose row constant is `constant`, as rustfmt writes
    /// them.
    fn entry_lines(self, name: &str, constant: &str) -> [String; 3] {
        match self {
            Kind::Attribute => [
                "#[proc_macro_attribute]".to_string(),
                format!("pub fn {name}(args: TokenStream, item: TokenStream) -> TokenStream {{"),
                format!("    bridge::expand({constant}, args, item)"),
            ],
            Kind::Function => [
                "#[proc_macro]".to_string(),
                format!("pub fn {name}(input: TokenStream) -> TokenStream {{"),
                format!("    bridge::expand({constant}, input, TokenStream::new())"),
            ],
        }
    }
}

/// The rows of the macro table `table`, in order.
pub fn rows(table: &str) -> Vec<Row<'_>> {
    let mut rows = Vec::new();
    for (_, args) in entries(table, "QUARLO_MACRO") {
        let row = match args.as_slice() {
            [_, rust_name, "ATTRIBUTE", _] => Row {
                rust_name,
                kind: Kind::Attribute,
            },
            [_, rust_name, "FUNCTION", _] => Row {
                rust_name,
                kind: Kind::Function,
            },
            _ => panic!("src/macros.def: malformed row {args:?}"),
        };
        if rows.iter().any(|r: &Row| r.rust_name == row.rust_name) {
            panic!("src/macros.def: `{}` has two rows", row.rust_name);
        }
        rows.push(row);
    }
    if rows.is_empty() {
        panic!("src/macros.def: no rows");
    }
    rows
}

fn constant(rust_name: &str) -> String {
    rust_name.to_ascii_uppercase()
}

/// Whether `lib` has each row's entry function, as `Kind::entry_lines`
/// spells it: the attribute line above the signature (other attributes and
/// the documentation may come between), and the bridge call as its body.
pub fn check_entries(rows: &[Row], lib: &str) -> Result<(), String> {
    let lines: Vec<&str> = lib.lines().collect();
    for row in rows {
        let [attribute, signature, call] = row
            .kind
            .entry_lines(row.rust_name, &constant(row.rust_name));
        let at = match lines.iter().position(|line| *line == signature) {
            Some(at) => at,
            None => return Err(format!("no line `{signature}`")),
        };
        let above = lines[..at]
            .iter()
            .rev()
            .take_while(|line| line.starts_with('#') || line.starts_with("///"))
            .filter(|line| line.starts_with("#[proc_macro"))
            .collect::<Vec<_>>();
        if above != [&attribute.as_str()] {
            return Err(format!("`{}` needs `{attribute}` alone", row.rust_name));
        }
        if lines.get(at + 1) != Some(&call.as_str()) || lines.get(at + 2) != Some(&"}") {
            return Err(format!(
                "the body of `{}` must be `{}`",
                row.rust_name,
                call.trim()
            ));
        }
    }
    Ok(())
}

/// The text of `src/macro_rows.rs` for `rows`.
pub fn rows_rust(rows: &[Row]) -> String {
    let mut rs = String::from(
        "// Written from src/macros.def by tests/generate/macro_rows.rs: after an edit of\n\
         // the table, `QUARLO_REGENERATE=1 cargo test -p quarlo-generate` writes it again.\n",
    );
    for (number, row) in rows.iter().enumerate() {
        let _ = writeln!(
            rs,
            "pub(crate) const {}: u32 = {number};",
            constant(row.rust_name)
        );
    }
    rs
}
