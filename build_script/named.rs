//! Whether the user named a C++ compiler, and with which variable: the
//! variables `cc` reads for it, in the order it reads them. A test compares
//! the choice with the compiler `cc` itself picks for the same variables
//! (`tests/build-script/compiler_variables.rs`), so that a change in `cc` shows.

/// The names `cc` reads the tool variable `name` under when it builds for
/// `target` on `host`, most specific first.
pub fn forms(name: &str, target: &str, host: &str) -> [String; 4] {
    let kind = if host == target { "HOST" } else { "TARGET" };
    let mut underscored = String::new();
    for c in target.chars() {
        underscored.push(if c == '-' { '_' } else { c });
    }
    [
        format!("{name}_{target}"),
        format!("{name}_{underscored}"),
        format!("{kind}_{name}"),
        name.to_string(),
    ]
}

/// The first of `name`'s forms that `lookup` finds set, and its value.
pub fn named(
    name: &str,
    target: &str,
    host: &str,
    lookup: &dyn Fn(&str) -> Option<String>,
) -> Option<(String, String)> {
    for form in &forms(name, target, host) {
        if let Some(value) = lookup(form) {
            return Some((form.clone(), value));
        }
    }
    None
}
