//! A program whose `main` is an `async fn` run by `#[quarlo::main]`.

use quarlo_user_crate::{load, thread_count};

#[cfg_attr(feature = "multi-thread", quarlo::main(worker_threads = 2))]
#[cfg_attr(not(feature = "multi-thread"), quarlo::main(flavor = "current_thread"))]
async fn main() {
    let settings = load("threads=2").await;
    println!("{settings:?}");
    println!("runtime calls: {}", quarlo::runtime::recorded().join(", "));
    // An entry point is an ordinary function once expanded; calling one
    // from inside a runtime would nest runtimes, so do it from a thread.
    let count = std::thread::spawn(|| thread_count("threads=3")).join();
    println!("{count:?}");
}
