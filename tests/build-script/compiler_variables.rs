//! The build script decides whether the user named a C++ compiler, and with
//! which variable (`build_script/named.rs`); `cc` picks the compiler from
//! the same variables. For every combination of the variables set, both must
//! agree: the named value is the compiler `cc` picks, and with none named
//! `cc` picks its default.

#[path = "../../build_script/named.rs"]
mod named;

use std::env;

const HOST: &str = "x86_64-unknown-linux-gnu";
const CROSS: &str = "aarch64-unknown-linux-gnu";

/// The variable forms, each with a value of its own that `cc` takes as a
/// compiler path: (form for `target`, value).
fn variables(target: &str) -> [(String, &'static str); 5] {
    [
        ("CXX".to_string(), "cxx-plain"),
        ("HOST_CXX".to_string(), "cxx-host"),
        ("TARGET_CXX".to_string(), "cxx-target"),
        (format!("CXX_{target}"), "cxx-triple"),
        (
            format!("CXX_{}", target.replace('-', "_")),
            "cxx-underscored",
        ),
    ]
}

fn cc_picks(target: &str) -> String {
    let tool = cc::Build::new()
        .cpp(true)
        .target(target)
        .host(HOST)
        .opt_level(0)
        .debug(false)
        .cargo_metadata(false)
        .out_dir(env::temp_dir())
        .get_compiler();
    tool.path().display().to_string()
}

#[test]
fn named_compiler_is_the_one_cc_picks() {
    // One test, so that nothing else reads the variables while they change.
    env::remove_var("RUSTC_WRAPPER");
    for target in [HOST, CROSS] {
        let forms = variables(target);
        let default = {
            for (form, _) in &forms {
                env::remove_var(form);
            }
            cc_picks(target)
        };
        for set in 0..1u32 << forms.len() {
            for (i, (form, value)) in forms.iter().enumerate() {
                if set & 1 << i != 0 {
                    env::set_var(form, value);
                } else {
                    env::remove_var(form);
                }
            }
            let named = named::named("CXX", target, HOST, &|form| env::var(form).ok());
            let picked = cc_picks(target);
            let names: Vec<&str> = forms
                .iter()
                .enumerate()
                .filter(|(i, _)| set & 1 << i != 0)
                .map(|(_, (form, _))| form.as_str())
                .collect();
            match named {
                Some((form, value)) => {
                    assert_eq!(value, picked, "{target} with {names:?}: named by {form}")
                }
                None => assert_eq!(picked, default, "{target} with {names:?}: none named"),
            }
        }
    }
}
