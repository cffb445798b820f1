// What the drivers check besides the arguments: the item must be a function
// with a body, `main` takes no parameters, a test has no second test
// attribute, and the arguments form a comma-separated list. One error per
// call; a function that parsed is still emitted.

#[quarlo::main]
struct NotAFunction;

mod entry {
    #[quarlo::main(core_threads = 2)]
    pub async fn main(_x: i32) {}

    #[quarlo::main]
    pub async fn serve(_x: i32) {}
}

#[quarlo::main(flavor = "current_thread" worker_threads = 2)]
async fn missing_comma() {}

#[quarlo::main(flavor = "current_thread",)]
async fn trailing_comma() {}

#[quarlo::test]
#[test]
async fn second_test_attribute() {}

#[quarlo::test]
#[core::prelude::v1::test]
async fn second_core_test_attribute() {}

#[quarlo::test]
#[::std::prelude::v1::test]
async fn second_std_test_attribute() {}

#[quarlo::test]
async fn inner_test_attribute() {
    #![test]
}

fn main() {
    let _ = NotAFunction;
    entry::main(1);
    entry::serve(2);
    missing_comma();
    trailing_comma();
}
