// Flavor names and the options each flavor allows: every call reports one
// error and still emits its function, so the calls in `main` compile.

#[quarlo::main(flavor = "Multi_Thread")]
async fn flavor_case() {}

#[quarlo::main(flavor = "single_thread")]
async fn old_single_thread() {}

#[quarlo::main(flavor = "single_threaded")]
async fn unknown_single_threaded() {}

#[quarlo::main(flavor = "basic_scheduler")]
async fn old_basic_scheduler() {}

#[quarlo::main(flavor = "threaded_scheduler")]
async fn old_threaded_scheduler() {}

#[quarlo::main(flavor = "current_thread", worker_threads = 2)]
async fn workers_on_current_thread() {}

#[quarlo::main(flavor = "local", worker_threads = 2)]
async fn workers_on_local() {}

#[quarlo::test(worker_threads = 2)]
async fn workers_on_test_default() {}

#[quarlo::test(flavor = "multi_thread", start_paused = true, unhandled_panic = "ignore")]
async fn paused_on_multi_thread() {}

#[quarlo::main(unhandled_panic = "shutdown_runtime")]
async fn panic_behavior_on_main_default() {}

fn main() {
    flavor_case();
    old_single_thread();
    unknown_single_threaded();
    old_basic_scheduler();
    old_threaded_scheduler();
    workers_on_current_thread();
    workers_on_local();
    panic_behavior_on_main_default();
}
