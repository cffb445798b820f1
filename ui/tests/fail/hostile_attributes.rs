// Attributes and doc comments where they do not belong to the macro: a doc
// comment among the arguments, the macro's attribute twice, on a macro call
// instead of a function. One error per call.
#![allow(dead_code)]

#[quarlo::main(
    /// A doc comment is an attribute, not an option.
    flavor = "current_thread"
)]
async fn doc_in_arguments() {}

// The first expansion leaves a function without `async` for the second.
#[quarlo::main(flavor = "current_thread")]
#[quarlo::main(flavor = "current_thread")]
async fn main_twice() {}

// The first expansion adds a test attribute; the second sees it.
#[quarlo::test]
#[quarlo::test]
async fn test_twice() {}

macro_rules! make_function {
    ($name:ident) => {
        async fn $name() {}
    };
}

// The macro gets the macro call, not the function it will make: the call
// comes back as it was, with the error, and still makes its function.
#[quarlo::main]
make_function!(from_a_macro_call);

fn main() {
    let _future = from_a_macro_call();
}
