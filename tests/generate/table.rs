//! Reads the entries of a C preprocessor table (`NAME(ARG, ARG, ...)` a
//! line), the shape of `host/abi.def` and `src/macros.def`.

/// The entries of `table` whose name starts with `prefix`: the rest of the
/// name and the arguments, split at the commas outside parentheses.
pub fn entries<'a>(table: &'a str, prefix: &str) -> Vec<(&'a str, Vec<&'a str>)> {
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
