// `main_rt` and `test_rt`, offered when the runtime has no multi-thread
// flavor: asking for it, even by default, is reported at the call site, and
// the function is still emitted.

#[quarlo_macros::main_rt]
async fn default_flavor() {}

#[quarlo_macros::main_rt(worker_threads = 2)]
async fn default_flavor_with_workers() {}

#[quarlo_macros::main_rt(flavor = "multi_thread")]
async fn explicit_flavor() {}

#[quarlo_macros::test_rt(flavor = "multi_thread")]
async fn explicit_flavor_in_test() {}

fn main() {
    default_flavor();
    default_flavor_with_workers();
    explicit_flavor();
}
