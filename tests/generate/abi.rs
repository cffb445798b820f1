//! Writes the Rust side of the bridge's C ABI (`host/bridge/abi.rs`) from the table
//! the C++ includes (`host/abi.def`), with `const` checks that the Rust
//! records have the layout the C rules give the declared widths, on 32- and
//! 64-bit hosts alike. The file is laid out as rustfmt writes it.

use super::table::entries;
use std::fmt::Write as _;

/// The pointer widths, in bytes, of the hosts the written file checks.
const POINTER_WIDTHS: [usize; 2] = [8, 4];

/// The widest line rustfmt leaves alone.
const MAX_WIDTH: usize = 100;

/// A type of the table as Rust spells it, with its size and alignment on a
/// host of each of `POINTER_WIDTHS`.
struct Type {
    rust: String,
    layout: [(usize, usize); 2],
}

/// A record being declared: C name, Rust name, and for each pointer width
/// the end of its last field and its widest alignment.
struct Record {
    c_name: String,
    rust: String,
    layout: [(usize, usize); 2],
}

/// The text of `host/abi.rs` for the table `table`.
pub fn abi_rust(table: &str) -> String {
    let mut types: Vec<(String, Type)> = Vec::new();
    let mut rs = String::from(
        "// Written from host/abi.def by tests/generate/abi.rs: after an edit of the\n\
         // table, `QUARLO_REGENERATE=1 cargo test -p quarlo-generate` writes it again.\n",
    );
    let mut record: Option<Record> = None;
    let mut functions = Vec::new();
    for (kind, args) in entries(table, "QUARLO_ABI_") {
        match (kind, args.as_slice()) {
            ("SCALAR", [c, rust, bytes]) => {
                let bytes: usize = bytes.parse().expect("a width in bytes");
                let layout =
                    POINTER_WIDTHS.map(|p| if bytes == 0 { (p, p) } else { (bytes, bytes) });
                layout_checks(&mut rs, rust, layout);
                types.push((
                    c.to_string(),
                    Type {
                        rust: rust.to_string(),
                        layout,
                    },
                ));
            }
            ("CONST", [c_type, name, value]) => {
                let rust = &lookup(&types, c_type).rust;
                let _ = writeln!(rs, "pub(crate) const {name}: {rust} = {value};");
            }
            ("POINTER", [c_name, _, rust]) => types.push((c_name.to_string(), pointer(rust))),
            ("RECORD", [c_name, rust]) => {
                record = Some(Record {
                    c_name: c_name.to_string(),
                    rust: rust.to_string(),
                    layout: [(0, 1); 2],
                });
                let _ = write!(
                    rs,
                    "#[repr(C)]\n#[derive(Clone, Copy)]\npub(crate) struct {rust} {{\n"
                );
            }
            ("FIELD", [_, c_type, field]) => {
                let field_type = lookup(&types, c_type);
                let record = match record.as_mut() {
                    Some(record) => record,
                    None => panic!("host/abi.def: field `{field}` outside a record"),
                };
                for (at, (size, align)) in record.layout.iter_mut().zip(field_type.layout) {
                    at.0 = aligned(at.0, align) + size;
                    at.1 = at.1.max(align);
                }
                let _ = writeln!(rs, "    pub(crate) {field}: {},", field_type.rust);
            }
            ("END", [_]) => {
                let record = match record.take() {
                    Some(record) => record,
                    None => panic!("host/abi.def: END outside a record"),
                };
                let layout = record
                    .layout
                    .map(|(end, widest)| (aligned(end, widest), widest));
                rs.push_str("}\n");
                layout_checks(&mut rs, &record.rust, layout);
                types.push((
                    record.c_name,
                    Type {
                        rust: record.rust,
                        layout,
                    },
                ));
            }
            ("CALLBACK", [ret, c_name, rust, params]) => {
                let (params, ret) = signature(&types, ret, params);
                let head = format!("pub(crate) type {rust} =");
                let body = format!("extern \"C\" fn({}){ret};", params.join(", "));
                if head.len() + 1 + body.len() <= MAX_WIDTH {
                    let _ = writeln!(rs, "{head} {body}");
                } else if 4 + body.len() <= MAX_WIDTH {
                    let _ = writeln!(rs, "{head}\n    {body}");
                } else {
                    let _ = writeln!(
                        rs,
                        "{head} extern \"C\" fn(\n{}){ret};",
                        vertical(&params, 4)
                    );
                }
                types.push((c_name.to_string(), pointer(rust)));
            }
            ("FUNCTION", [ret, name, params]) => {
                // Private: the bridge calls them through `CORE_FUNCTIONS`.
                let (params, ret) = signature(&types, ret, params);
                let line = format!("    fn {name}({}){ret};", params.join(", "));
                let line = if line.len() <= MAX_WIDTH {
                    line
                } else {
                    format!("    fn {name}(\n{}    ){ret};", vertical(&params, 8))
                };
                let _ = writeln!(rs, "extern \"C\" {{\n{line}\n}}");
                functions.push((name.to_string(), params, ret));
            }
            _ => panic!("host/abi.def: malformed entry QUARLO_ABI_{kind}{args:?}"),
        }
    }
    core_functions(&mut rs, &functions);
    rs
}

/// The table of the core's functions, `(name, parameters, return)`: the
/// bridge calls the core through it, and the crate that links the core keeps
/// a `#[used]` copy of it, so that its own object code names each function
/// for the linker.
fn core_functions(rs: &mut String, functions: &[(String, Vec<String>, String)]) {
    rs.push_str(
        "/// The core's functions, which the bridge calls through `CORE_FUNCTIONS`. The\n\
         /// crate that links the core keeps a `#[used]` copy of the table, so that its\n\
         /// own object code names each function: a linker that reads an archive once,\n\
         /// where it stands on its command line, takes from it only what the code before\n\
         /// it names, and the bridge comes after.\n\
         pub struct CoreFunctions {\n",
    );
    for (name, params, ret) in functions {
        let head = format!("    pub(crate) {name}: unsafe extern \"C\" fn(");
        let line = format!("{head}{}){ret},", params.join(", "));
        if line.len() <= MAX_WIDTH {
            let _ = writeln!(rs, "{line}");
        } else {
            let _ = writeln!(rs, "{head}\n{}    ){ret},", vertical(params, 8));
        }
    }
    rs.push_str("}\npub const CORE_FUNCTIONS: CoreFunctions = CoreFunctions {\n");
    for (name, _, _) in functions {
        let _ = writeln!(rs, "    {name},");
    }
    rs.push_str("};\n");
}

/// The `const` checks of the size and alignment of `rust`: one of each where
/// the pointer width does not change them, else one of each per width.
fn layout_checks(rs: &mut String, rust: &str, layout: [(usize, usize); 2]) {
    let same = layout[0] == layout[1];
    for (bytes, (size, align)) in POINTER_WIDTHS.iter().zip(layout) {
        for (what, value) in [("size_of", size), ("align_of", align)] {
            if !same {
                let _ = writeln!(rs, "#[cfg(target_pointer_width = \"{}\")]", bytes * 8);
            }
            let _ = writeln!(
                rs,
                "const _: () = assert!(std::mem::{what}::<{rust}>() == {value});"
            );
        }
        if same {
            break;
        }
    }
}

/// `offset` rounded up to a multiple of `align`.
fn aligned(offset: usize, align: usize) -> usize {
    offset + (align - offset % align) % align
}

fn pointer(rust: &str) -> Type {
    Type {
        rust: rust.to_string(),
        layout: POINTER_WIDTHS.map(|p| (p, p)),
    }
}

fn lookup<'a>(types: &'a [(String, Type)], name: &str) -> &'a Type {
    match types.iter().find(|(c, _)| c == name) {
        Some((_, t)) => t,
        None => panic!("host/abi.def: type `{name}` is used before it is declared"),
    }
}

/// The parameters (`name: Type`) and the return (` -> Type`, or nothing) of
/// a C return type and `(Type name, ...)`.
fn signature(types: &[(String, Type)], ret: &str, params: &str) -> (Vec<String>, String) {
    let inner = params.trim().trim_start_matches('(').trim_end_matches(')');
    let mut list = Vec::new();
    for param in inner.split(',').map(str::trim) {
        let (c_type, name) = match param.rsplit_once(' ') {
            Some(split) => split,
            None => panic!("host/abi.def: parameter `{param}` needs a type and a name"),
        };
        list.push(format!("{name}: {}", lookup(types, c_type.trim()).rust));
    }
    let ret = if ret == "void" {
        String::new()
    } else {
        format!(" -> {}", lookup(types, ret).rust)
    };
    (list, ret)
}

/// `params` one a line, indented by `indent`, each with its comma.
fn vertical(params: &[String], indent: usize) -> String {
    let mut text = String::new();
    for param in params {
        let _ = writeln!(text, "{:indent$}{param},", "");
    }
    text
}
