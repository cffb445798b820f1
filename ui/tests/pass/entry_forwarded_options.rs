// Options forwarded by a user's macro_rules! as `$m:meta` fragments, one or a
// list of them, also through a second macro: each arrives in a none-delimited
// group and works as if written in place.

macro_rules! main_with {
    ($name:ident, $m:meta) => {
        #[quarlo::main($m)]
        async fn $name() {}
    };
}
main_with!(one_option, flavor = "current_thread");

macro_rules! main_with_all {
    ($name:ident, $($m:meta),*) => {
        #[quarlo::main($($m),*)]
        async fn $name() {}
    };
}
main_with_all!(
    all_options,
    flavor = "multi_thread",
    worker_threads = 3,
    crate = "quarlo"
);

macro_rules! passed_on {
    ($name:ident, $($m:meta),*) => {
        main_with_all!($name, $($m),*);
    };
}
passed_on!(
    twice_forwarded,
    flavor = "current_thread",
    start_paused = true
);

// Mixed with options written in place, and with a test.
macro_rules! test_with {
    ($name:ident, $m:meta) => {
        #[quarlo::test($m, start_paused = true)]
        async fn $name() {}
    };
}
test_with!(forwarded_test, unhandled_panic = "shutdown_runtime");

// A `$l:literal` and a `$lt:lifetime` land where one token belongs.
macro_rules! literal_and_lifetime {
    ($name:ident, $l:literal, $lt:lifetime) => {
        #[quarlo::main(flavor = "multi_thread", worker_threads = $l)]
        async fn $name<$lt>(_: &$lt str) {}
    };
}
literal_and_lifetime!(fragment_tokens, 2, 'a);

fn calls(run: impl FnOnce()) -> Vec<String> {
    quarlo::runtime::take_recorded();
    run();
    quarlo::runtime::take_recorded()
}

fn main() {
    assert_eq!(calls(one_option)[0], "new_current_thread");
    assert_eq!(
        calls(all_options)[..2],
        ["new_multi_thread", "worker_threads(3)"]
    );
    assert_eq!(
        calls(twice_forwarded)[..2],
        ["new_current_thread", "start_paused(true)"]
    );
    assert_eq!(
        calls(|| fragment_tokens("x"))[..2],
        ["new_multi_thread", "worker_threads(2)"]
    );
}
