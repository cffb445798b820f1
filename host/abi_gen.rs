//! Writes the Rust side of the bridge's C ABI into the build's output
//! folder, from the table the C++ includes (`host/abi.def`), with `const`
//! checks that the Rust records have the layout the C rules give the declared
//! widths. Run by the build script; `host/bridge.rs` `include!`s what it
//! writes.

use std::fmt::Write as _;
use std::path::Path;

/// Writes `abi.rs` into `out` from the table under `root`.
pub fn write(root: &Path, out: &Path) {
    let pointer_bytes: usize = std::env::var("CARGO_CFG_TARGET_POINTER_WIDTH")
        .ok()
        .and_then(|bits| bits.parse::<usize>().ok())
        .map_or(std::mem::size_of::<usize>(), |bits| bits / 8);
    let abi = root.join("host/abi.def");
    println!("cargo:rerun-if-changed={}", abi.display());
    println!(
        "cargo:rerun-if-changed={}",
        root.join("host/abi_gen.rs").display()
    );
    let path = out.join("abi.rs");
    if let Err(e) = std::fs::write(&path, abi_rust(&read(&abi), pointer_bytes)) {
        panic!("writing {}: {e}", path.display());
    }
}

fn read(path: &Path) -> String {
    match std::fs::read_to_string(path) {
        Ok(text) => text,
        Err(e) => panic!("reading {}: {e}", path.display()),
    }
}

/// The entries of a table: the name after the prefix and the arguments, split
/// at the commas outside parentheses (the macro table's reader uses it too).
pub(crate) fn entries<'a>(table: &'a str, prefix: &str) -> Vec<(&'a str, Vec<&'a str>)> {
    let mut found = Vec::new();
    for line in table.lines().map(str::trim) {
        let rest = match line.strip_prefix(prefix) {
            Some(rest) => rest,
            None => continue,
        };
        let (open, close) = match (rest.find('('), rest.rfind(')')) {
            (Some(open), Some(close)) => (open, close),
            _ => panic!("malformed table entry `{line}`"),
        };
        let mut args = Vec::new();
        let (mut depth, mut start) = (0, open + 1);
        for (i, c) in rest.bytes().enumerate().take(close).skip(open + 1) {
            match c {
                b'(' => depth += 1,
                b')' => depth -= 1,
                b',' if depth == 0 => {
                    args.push(rest[start..i].trim());
                    start = i + 1;
                }
                _ => {}
            }
        }
        args.push(rest[start..close].trim());
        found.push((&rest[..open], args));
    }
    found
}

/// A type of the table as Rust spells it, with its size and alignment.
struct Type {
    rust: String,
    size: usize,
    align: usize,
}

fn abi_rust(table: &str, pointer_bytes: usize) -> String {
    let mut types: Vec<(String, Type)> = Vec::new();
    let mut rs = String::from("// Written by the build script from host/abi.def.\n");
    // The record being declared: Rust name, fields, C layout so far.
    let mut record: Option<(String, String, usize, usize)> = None;
    for (kind, args) in entries(table, "QUARLO_ABI_") {
        match (kind, args.as_slice()) {
            ("SCALAR", [c, rust, bytes]) => {
                let bytes: usize = bytes.parse().expect("a width in bytes");
                let bytes = if bytes == 0 { pointer_bytes } else { bytes };
                let _ = writeln!(
                    rs,
                    "const _: () = assert!(std::mem::size_of::<{rust}>() == {bytes} \
                     && std::mem::align_of::<{rust}>() == {bytes});"
                );
                types.push((c.to_string(), scalar(rust, bytes)));
            }
            ("CONST", [c_type, name, value]) => {
                let rust = &lookup(&types, c_type).rust;
                let _ = writeln!(rs, "pub(crate) const {name}: {rust} = {value};");
            }
            ("POINTER", [c_name, _, rust]) => {
                types.push((c_name.to_string(), scalar(rust, pointer_bytes)));
            }
            ("RECORD", [c_name, rust]) => {
                record = Some((c_name.to_string(), rust.to_string(), 0, 1));
                let _ = write!(
                    rs,
                    "#[repr(C)]\n#[derive(Clone, Copy)]\npub(crate) struct {rust} {{\n"
                );
            }
            ("FIELD", [_, c_type, field]) => {
                let Type { rust, size, align } = lookup(&types, c_type);
                let (size, align) = (*size, *align);
                let (end, widest) = match record.as_mut() {
                    Some((_, _, end, widest)) => (end, widest),
                    None => panic!("host/abi.def: field `{field}` outside a record"),
                };
                *end = (*end + align - 1) / align * align + size;
                *widest = (*widest).max(align);
                let _ = writeln!(rs, "    pub(crate) {field}: {rust},");
            }
            ("END", [_]) => {
                let (c_name, rust, end, widest) = match record.take() {
                    Some(record) => record,
                    None => panic!("host/abi.def: END outside a record"),
                };
                let size = (end + widest - 1) / widest * widest;
                let _ = writeln!(
                    rs,
                    "}}\nconst _: () = assert!(std::mem::size_of::<{rust}>() == {size} \
                     && std::mem::align_of::<{rust}>() == {widest});"
                );
                types.push((
                    c_name,
                    Type {
                        rust,
                        size,
                        align: widest,
                    },
                ));
            }
            ("CALLBACK", [ret, c_name, rust, params]) => {
                let signature = signature(&types, ret, params);
                let _ = writeln!(rs, "pub(crate) type {rust} = extern \"C\" fn{signature};");
                types.push((c_name.to_string(), scalar(rust, pointer_bytes)));
            }
            ("FUNCTION", [ret, name, params]) => {
                let signature = signature(&types, ret, params);
                let _ = writeln!(
                    rs,
                    "extern \"C\" {{\n    pub(crate) fn {name}{signature};\n}}"
                );
            }
            _ => panic!("host/abi.def: malformed entry QUARLO_ABI_{kind}{args:?}"),
        }
    }
    rs
}

fn scalar(rust: &str, bytes: usize) -> Type {
    Type {
        rust: rust.to_string(),
        size: bytes,
        align: bytes,
    }
}

fn lookup<'a>(types: &'a [(String, Type)], name: &str) -> &'a Type {
    match types.iter().find(|(c, _)| c == name) {
        Some((_, t)) => t,
        None => panic!("host/abi.def: type `{name}` is used before it is declared"),
    }
}

/// `(name: Type, ...) -> Return` from a C return type and `(Type name, ...)`.
fn signature(types: &[(String, Type)], ret: &str, params: &str) -> String {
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
    format!("({}){ret}", list.join(", "))
}
