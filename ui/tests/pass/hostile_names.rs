// #[quarlo::main] among items that take the names the generated code uses:
// macros `compile_error!` and `panic!` that expand to nothing, a `Default`,
// `Pin` and `Future` of the user's own, modules named `core` and `std`,
// functions `panic` and `compile_error`, a parameter and a local named
// `body`; a module of the user's named `quarlo` stands for the runtime, as
// the default path is meant to allow; and a `#![no_implicit_prelude]` module
// names the runtime from the crate root. (The test form and the `local`
// flavor's `Default` are covered by tests/user-crate, under `cargo test` and
// `--cfg quarlo_unstable`.)
#![allow(dead_code, unused_macros)]

macro_rules! compile_error {
    ($($t:tt)*) => {};
}
macro_rules! panic {
    ($($t:tt)*) => {};
}
struct Default;
struct Pin;
trait Future {}
mod core {}
mod std {}
fn panic() {}
fn compile_error() {}

#[quarlo::main(flavor = "current_thread")]
async fn shadowed() -> u8 {
    let body = 1;
    body + 1
}

#[quarlo::main(worker_threads = 2)]
async fn parameter(body: u8) -> u8 {
    body * 2
}

mod renamed {
    use ::std::sync::atomic::{AtomicBool, Ordering};

    pub static BUILT_HERE: AtomicBool = AtomicBool::new(false);

    // The user's `quarlo` module: the generated code names it, not the crate.
    mod quarlo {
        pub mod runtime {
            pub struct Builder;
            impl Builder {
                pub fn new_current_thread() -> ::quarlo::runtime::Builder {
                    super::super::BUILT_HERE.store(true, super::super::Ordering::SeqCst);
                    ::quarlo::runtime::Builder::new_current_thread()
                }
            }
        }
    }

    #[::quarlo::main(flavor = "current_thread")]
    pub async fn run() -> u8 {
        4
    }
}

#[no_implicit_prelude]
mod bare {
    #[::quarlo::main(flavor = "current_thread", crate = "::quarlo")]
    pub async fn run() -> u8 {
        3
    }
}

fn main() {
    assert_eq!(shadowed(), 2);
    assert_eq!(parameter(4), 8);
    assert_eq!(renamed::run(), 4);
    assert!(renamed::BUILT_HERE.load(::std::sync::atomic::Ordering::SeqCst));
    assert_eq!(bare::run(), 3);
}
