// Option values that cannot be read or are given twice: every call reports
// one error, on the value literal, and still emits its function, so the
// calls in `main` compile.

#[quarlo::main(flavor = 1)]
async fn flavor_not_string() {}

#[quarlo::main(flavor = "local", flavor = "local")]
async fn flavor_twice() {}

#[quarlo::main(worker_threads = 0)]
async fn zero_workers() {}

#[quarlo::main(worker_threads = 4, worker_threads = 0)]
async fn workers_twice() {}

#[quarlo::main(worker_threads = 18446744073709551616)]
async fn too_many_workers() {}

#[quarlo::main(worker_threads = "4")]
async fn workers_string() {}

#[quarlo::main(worker_threads = -1)]
async fn negative_workers() {}

#[quarlo::main(flavor = "current_thread", start_paused = "true")]
async fn paused_string() {}

#[quarlo::main(start_paused = true, start_paused = false)]
async fn paused_twice() {}

#[quarlo::main(crate = "a b")]
async fn crate_two_words() {}

#[quarlo::main(crate = 5)]
async fn crate_not_string() {}

#[quarlo::main(crate = "quarlo", crate = "quarlo")]
async fn crate_twice() {}

#[quarlo::main(flavor = "current_thread", unhandled_panic = "Ignore")]
async fn panic_behavior_case() {}

#[quarlo::main(unhandled_panic = "ignore", unhandled_panic = "ignore")]
async fn panic_behavior_twice() {}

#[quarlo::main(unhandled_panic = false)]
async fn panic_behavior_not_string() {}

// A value handed on by `macro_rules!` arrives wrapped in a none-delimited
// group; the error still sits on the literal the caller wrote.
macro_rules! with_workers {
    ($name:ident, $n:expr) => {
        #[quarlo::main(worker_threads = $n)]
        async fn $name() {}
    };
}
with_workers!(zero_workers_from_macro, 0);

fn main() {
    flavor_not_string();
    flavor_twice();
    zero_workers();
    workers_twice();
    too_many_workers();
    workers_string();
    negative_workers();
    paused_string();
    paused_twice();
    crate_two_words();
    crate_not_string();
    crate_twice();
    panic_behavior_case();
    panic_behavior_twice();
    panic_behavior_not_string();
    zero_workers_from_macro();
}
