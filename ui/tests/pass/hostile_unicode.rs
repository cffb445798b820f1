// Non-ASCII names and strings with escapes of every kind: option names match
// whatever their case (and rustc's normalisation), values are read after their
// escapes, and non-ASCII functions, parameters and generics come back whole.

// `\x63` is `c`, `\u{5f}` is `_`, `\u{71}` is `q`.
#[quarlo::main(flavor = "\x63urrent\u{5f}thread", crate = "\u{71}uarlo")]
async fn escaped_values() {}

#[quarlo::main(flavor = r#"current_thread"#, unhandled_panic = r"shutdown_runtime")]
async fn raw_strings() {}

// A line continuation skips the line break and the blanks after it.
#[quarlo::main(
    flavor = "current_\
                         thread",
    start_paused = true
)]
async fn continued_line() {}

#[quarlo::main(
    crate = "::\x71uarlo",
    UNHANDLED_PANIC = "\u{69}gnore",
    Flavor = "current_thread"
)]
async fn absolute_escaped_path() {}

// `worKer_threads` with a Kelvin sign for its `K`: rustc normalises it to `K`.
#[quarlo::main(FLAVOR = "multi_thread", worKer_threads = 3)]
async fn normalised_name() {}

#[quarlo::main(flavor = "current_thread")]
async fn grüße<Ü: Into<u32>>(ü: Ü, 名前: &str) -> String {
    format!("{}{}", ü.into(), 名前)
}

/// Doc text with escapes: \n \t \\ \" and ünïcödé 🦀.
#[doc = "\n\r\t\\\0\'\"\x7f\u{10FFFF}"]
#[quarlo::main(flavor = "current_thread")]
async fn escapes_in_doc() -> &'static str {
    "\u{1F980} \\ \" \x41\0"
}

fn calls(run: impl FnOnce()) -> Vec<String> {
    quarlo::runtime::take_recorded();
    run();
    quarlo::runtime::take_recorded()
}

fn main() {
    assert_eq!(calls(escaped_values)[0], "new_current_thread");
    assert_eq!(calls(raw_strings)[1], "unhandled_panic(ShutdownRuntime)");
    assert_eq!(calls(continued_line)[1], "start_paused(true)");
    assert_eq!(calls(absolute_escaped_path)[1], "unhandled_panic(Ignore)");
    assert_eq!(
        calls(normalised_name)[..2],
        ["new_multi_thread", "worker_threads(3)"]
    );
    assert_eq!(grüße(7u8, "ß"), "7ß");
    assert_eq!(escapes_in_doc(), "🦀 \\ \" A\0");
}
