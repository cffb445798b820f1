// `main_fail` answers every call with its one fixed error and drops the item:
// each annotated item is defined again at the end of the file, so an item
// that leaked into the output would add a "defined multiple times" error.

#[quarlo_macros::main_fail]
async fn main() {}

#[quarlo_macros::main_fail(flavor = "current_thread", worker_threads = 2)]
async fn with_arguments() {}

#[quarlo_macros::main_fail(not even = = valid arguments,,)]
fn not_async() -> u8 {
    1
}

#[quarlo_macros::main_fail]
struct Unit;

#[quarlo_macros::main_fail(flavor = "multi_thread")]
struct WithArguments;

fn main() {}
async fn with_arguments() {}
fn not_async() {}
struct Unit;
struct WithArguments;
