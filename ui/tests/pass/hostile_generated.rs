// #[quarlo::main] and #[quarlo::test] on functions that other macros make:
// the whole annotated function from macro_rules!, the macro's attribute
// itself handed in as a `$m:meta` fragment, two layers of macros passing the
// body on, and the annotated function inside an expanded module.
#![allow(dead_code)]

macro_rules! entry {
    ($name:ident -> $t:ty $body:block) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn $name() -> $t $body
    };
}
entry!(made -> u8 { 1 });

macro_rules! with_attributes {
    ($(#[$m:meta])* fn $name:ident() -> $t:ty $body:block) => {
        $(#[$m])*
        async fn $name() -> $t $body
    };
}
with_attributes! {
    #[quarlo::main(flavor = "current_thread", start_paused = true)]
    fn attribute_from_fragment() -> u8 { 2 }
}
with_attributes! {
    /// The test attribute from a fragment too.
    #[quarlo::test(flavor = "multi_thread", worker_threads = 1)]
    fn test_from_fragment() -> () {}
}

macro_rules! outer {
    ($name:ident $body:block) => {
        inner!($name, $body);
    };
}
macro_rules! inner {
    ($name:ident, $body:block) => {
        #[quarlo::main(flavor = "current_thread")]
        async fn $name() -> u8 {
            let value = async $body.await;
            value + 1
        }
    };
}
outer!(two_layers { 2 });

macro_rules! in_module {
    ($module:ident) => {
        mod $module {
            #[quarlo::main(flavor = "current_thread")]
            pub async fn run() -> &'static str {
                module_path!()
            }
        }
    };
}
in_module!(expanded);

fn main() {
    assert_eq!(made(), 1);
    quarlo::runtime::take_recorded();
    assert_eq!(attribute_from_fragment(), 2);
    assert_eq!(quarlo::runtime::take_recorded()[1], "start_paused(true)");
    assert_eq!(two_layers(), 3);
    assert!(expanded::run().ends_with("expanded"));
}
